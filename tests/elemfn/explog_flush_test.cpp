// exp and pow at the lower end of the reals in the programs' mode: below
// 2^-1022 the result is 0 on every processor, by the processor's
// flush-to-zero mode or, where it has none, by the functions themselves;
// from 2^-1022 on it is the same normal number everywhere. (No reference
// library needed: these run in the builds for other processors too.)
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "elemfn/explog.h"
#include "records/fpmode.h"

namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(ExpLogLowerEnd, ResultsBelowTheSmallestNormalAreZero) {
  const struct {
    const char* what;
    double x, y;  // exp(x) when y is 0, else pow(x, y)
    double want;
  } cases[] = {
      {"exp of log 2^-1022: a normal result", -0x1.6232bdd7abcd2p+9, 0.0, 0x1.000000000007cp-1022},
      {"exp just below it", -708.4, 0.0, 0.0},
      {"exp of -745 (a denormal outside the mode)", -745.0, 0.0, 0.0},
      {"exp of the least denormal", -745.1332191019411, 0.0, 0.0},
      {"exp of -800", -800.0, 0.0, 0.0},
      {"pow 2^-1022", 2.0, -1022.0, 0x1p-1022},
      {"pow 2^-1023", 2.0, -1023.0, 0.0},
      {"pow 10^-310", 10.0, -310.0, 0.0},
      {"pow (-2)^-1023: zero of its sign", -2.0, -1023.0, -0.0},
      {"pow 0.5^1074", 0.5, 1074.0, 0.0},
  };
  // volatile: the compiler would fold the constants outside the mode
  for (const auto& c : cases) {
    volatile double x = c.x, y = c.y;
    const unsigned old = rec::set_fp_mode();
    const double got = c.y == 0.0 ? ef::exp(x) : ef::pow(x, y);
    rec::restore_fp_mode(old);
    EXPECT_EQ(bits(got), bits(c.want)) << c.what << ": " << std::hexfloat << got;
  }
}

}  // namespace
