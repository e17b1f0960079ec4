// A damage-probability profile written by the converter serves as the
// predamage file of a later run: read back by the simulator's predamage
// reader, its odd lines give the converted values of intervals 1, 2, 3, ...
#include <gtest/gtest.h>

#include <string>

#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/setup/in981.h"
#include "tests/zelkon/convert.h"

namespace {

using Zelkon = zktest::InOwnFolder;

TEST_F(Zelkon, DamageProbabilityReadBackAsPredamage) {
  // Vacancies 0.04, 0 (floor: the smallest non-zero value 0.005), 0.02, 0.005
  // per Angstrom and ion; Y = 0.02, dose 2e14: Dn = 2e22 x 0.98 = 1.96e22;
  // N = 0.04994 x 1e24. The file carries four digits, so the values read back
  // are the rounded ones: 0.04 x 1.96e22 / 4.994e22 = 0.0156988 -> 0.1570E-01,
  // 0.02 -> 0.0078494 -> 0.7849E-02, 0.005 -> 0.0019624 -> 0.1962E-02.
  const char* profile =
      "    1    4 0.250E+02\n"
      " 0.200E+00  0.000E+00  0.300E+01  0.400E-01  0.100E-01  0.000E+00  0.000E+00\n"
      " 0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n"
      " 0.100E+00  0.000E+00  0.600E+01  0.200E-01  0.200E-01  0.000E+00  0.000E+00\n"
      " 0.100E+00  0.000E+00  0.600E+01  0.500E-02  0.200E-01  0.000E+00  0.000E+00\n";
  auto c = zktest::convert(profile, "5\n0.02\n0.04994\n2e14\n");
  ASSERT_EQ(c.status, 0) << c.err;
  ASSERT_EQ(zktest::values(c.result),
            " 0.1570E-01| 0.1570E-01| 0.1962E-02| 0.1962E-02| 0.7849E-02| 0.7849E-02|"
            " 0.1962E-02| 0.1962E-02|");

  rs::reset();
  rs::Pvac0& p = rs::state().pvac0;
  p.ipred = 1;
  p.fpred = "out.dat";
  vsk::inpred();
  const double expected[] = {0.01570, 0.001962, 0.007849, 0.001962};
  for (int i = 1; i <= 4; ++i) {
    // The decimal text read back is the double nearest to it.
    EXPECT_DOUBLE_EQ(p.pvac0(i), expected[i - 1]) << "interval " << i;
  }
  for (int i = 5; i <= 400; ++i) EXPECT_EQ(p.pvac0(i), 0.0) << "interval " << i;

  // Against the conversion before rounding: four significant digits (mantissa
  // 0.1000 to 0.9999) are off by at most half a unit of the fourth, which is
  // at most 5e-4 of the value.
  const double dn = 2e14 * 1e8 * (1.0 - 0.02), n = 0.04994 * 1e24;
  const double exact[] = {0.04 * dn / n, 0.005 * dn / n, 0.02 * dn / n, 0.005 * dn / n};
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(p.pvac0(i), exact[i - 1], 5e-4 * exact[i - 1]) << i;
}

}  // namespace
