// The range estimate: pathlc against a hand evaluation, and the estimate
// line that the dialog shows before the final-energy question.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/records.h"
#include "tests/support/child.h"
#include "vsku04/pathlc.h"
#include "vsku04/records04.h"
#include "vsku04/vsku04.h"

namespace {

class Pathlc : public ::testing::Test {
 protected:
  void SetUp() override { dlg::reset(); }  // silicon: z 14, mt 28.09, rho 2.33
  void TearDown() override { dlg::reset(); }
};

// Boron (Z1 5, M1 11) of 100 eV in silicon, step by step with the formula's
// constants (evaluated separately in double precision):
//   N = 0.6022 * 2.33 / 28.09 = 0.0499510858 atoms/A^3, mu = 11/28.09 = 0.3915984336,
//   a = 0.4685 / (5^0.23 + 14^0.23) = 0.1427105238 A,
//   eps = a * 100 / (14.41 * 5 * 14 * 1.3915984336) = 0.0101667009,
//   k = 5^0.667 * sqrt(14) * (1 + 1/mu)^1.5 / (12.6 * (5^0.667 + 14^0.667)^0.75 * sqrt(28.09)) = 0.2160357890,
//   g = (2 + 1/mu) / k = 21.0781573983, v = sqrt(2 g / (pi 2.7 eps)) = 22.1097828514,
//   R = 10.4381053457 A.
// The tolerance allows for the last bits of pow and exp only.
TEST_F(Pathlc, HandEvaluatedRanges) {
  EXPECT_NEAR(dlg::pathlc(5.0, 11.0, 100.0), 10.4381053457, 1e-9);
  EXPECT_NEAR(dlg::pathlc(5.0, 11.0, 90.0), 9.8603813409, 1e-9);
  EXPECT_NEAR(dlg::pathlc(5.0, 11.0, 10000.0), 350.7492057623, 1e-8);   // 10 keV boron: 351 A
  EXPECT_NEAR(dlg::pathlc(33.0, 75.0, 100000.0), 507.7527702117, 1e-8);  // 100 keV arsenic: 508 A
}

TEST_F(Pathlc, NoRangeForNoEnergy) {
  EXPECT_TRUE(std::isnan(dlg::pathlc(5.0, 11.0, 0.0)));
  EXPECT_TRUE(std::isnan(dlg::pathlc(5.0, 11.0, -100.0)));
}

// The estimate lines of estimate04 for the ion in the dialog's records.
std::string estimate(int nspec, const double* z1, const double* m1, double eion, double cw) {
  dlg::DialogState& d = dlg::state();
  d.initc.nspec = nspec;
  for (int k = 1; k <= nspec; ++k) {
    d.initc.z1(k) = z1[k - 1];
    d.initc.m1(k) = m1[k - 1];
  }
  d.etcetc.eion = eion;
  d.cwidth.cw = cw;
  return vsktest::run_in_child([] { return rec::run_program([] { dlg::estimate04(); }); }).out;
}

TEST_F(Pathlc, EstimateLine) {
  const std::string head =
      "   Final energy in the simulation of\n   the motion of the ions?\n     Estimation:\n"
      "      E(keV)         Range(A)\n";
  const double b[] = {5.0}, mb[] = {11.0};
  // 10 keV boron, width 40 A: threshold 10 A, steps of 10 eV; 90 eV gives
  // 9.86 A, 100 eV the first range above it, 10.44 A.
  EXPECT_EQ(estimate(1, b, mb, 10000.0, 40.0), head + "      0.100E+00      0.104E+02\n");
  // Width 400 A: no step up to a tenth of the energy reaches 100 A; the last
  // one tried is shown, 1 keV with 45.1 A.
  EXPECT_EQ(estimate(1, b, mb, 10000.0, 400.0), head + "      0.100E+01      0.451E+02\n");
  // Species of atomic numbers 9 and 5: boron, species 2 (fluorine would need 150 eV).
  const double fb[] = {9.0, 5.0}, mfb[] = {19.0, 11.0};
  EXPECT_EQ(estimate(2, fb, mfb, 10000.0, 40.0), head + "      0.100E+00      0.104E+02\n");
  // Two boron species: the second one (mass 10: 10.45 A at 100 eV).
  const double bb[] = {5.0, 5.0}, mbb[] = {11.0, 10.0};
  EXPECT_EQ(estimate(2, bb, mbb, 10000.0, 40.0), head + "      0.100E+00      0.105E+02\n");
  // The energy of the whole ion sets the step: 49 keV BF2, boron first.
  const double bf[] = {5.0, 9.0}, mbf[] = {11.0, 19.0};
  EXPECT_EQ(estimate(2, bf, mbf, 49000.0, 40.0), head + "      0.980E-01      0.103E+02\n");
}

}  // namespace
