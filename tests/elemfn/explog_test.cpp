// The program's own exp, log and pow: the tables against MPFR, the special
// values, a fixed sample of points against MPFR (the hard ranges among
// them), the same bits in the programs' flush-to-zero mode, and the form of
// exp for several arguments against the single one.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "elemfn/explog.h"
#include "mpfr_ulp.h"
#include "records/fpmode.h"

namespace {

using eftest::Draw;
using eftest::Ref;
using ef::explog::bits;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The table values, each correctly rounded.
TEST(ExpLogTables, CorrectlyRoundedFromMpfr) {
  mpfr_t v, t, h;
  mpfr_inits2(256, v, t, h, static_cast<mpfr_ptr>(nullptr));
  for (int j = 0; j < 128; ++j) {
    // 2^(j/128) = H (1 + tail).
    mpfr_set_si(v, j, MPFR_RNDN);
    mpfr_div_si(v, v, 128, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    const double hd = mpfr_get_d(v, MPFR_RNDN);
    mpfr_set_d(h, hd, MPFR_RNDN);
    mpfr_sub(t, v, h, MPFR_RNDN);
    mpfr_div(t, t, h, MPFR_RNDN);
    EXPECT_EQ(ef::explog::kExpTable[2 * j], bits(mpfr_get_d(t, MPFR_RNDN))) << j;
    EXPECT_EQ(ef::explog::kExpTable[2 * j + 1] + (std::uint64_t(j) << 45), bits(hd)) << j;

    // log(1/invc) as a multiple of 2^-42 and its tail; invc a multiple of
    // 2^-8 within a factor 2 of 1.
    const auto& e = ef::explog::kLogTable[j];
    EXPECT_EQ(e.invc * 256.0, std::trunc(e.invc * 256.0)) << j;
    EXPECT_TRUE(e.invc > 0.7 && e.invc < 1.42) << j;
    mpfr_set_d(v, e.invc, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDN);
    mpfr_neg(v, v, MPFR_RNDN);
    mpfr_mul_2si(t, v, 42, MPFR_RNDN);
    mpfr_round(t, t);
    mpfr_mul_2si(t, t, -42, MPFR_RNDN);
    EXPECT_EQ(e.logc, mpfr_get_d(t, MPFR_RNDN)) << j;
    mpfr_sub(t, v, t, MPFR_RNDN);
    EXPECT_EQ(e.logctail, mpfr_get_d(t, MPFR_RNDN)) << j;
  }
  // The constants of the reductions.
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_mul_2si(t, v, 42, MPFR_RNDN);
  mpfr_round(t, t);
  mpfr_mul_2si(t, t, -42, MPFR_RNDN);
  EXPECT_EQ(ef::explog::kLn2Hi, mpfr_get_d(t, MPFR_RNDN));
  mpfr_sub(t, v, t, MPFR_RNDN);
  EXPECT_EQ(ef::explog::kLn2Lo, mpfr_get_d(t, MPFR_RNDN));
  mpfr_div_si(v, v, 128, MPFR_RNDN);
  mpfr_mul_2si(t, v, 42, MPFR_RNDN);
  mpfr_round(t, t);
  mpfr_mul_2si(t, t, -42, MPFR_RNDN);
  EXPECT_EQ(ef::explog::kLn2HiN, mpfr_get_d(t, MPFR_RNDN));
  mpfr_sub(t, v, t, MPFR_RNDN);
  EXPECT_EQ(ef::explog::kLn2LoN, mpfr_get_d(t, MPFR_RNDN));
  mpfr_ui_div(t, 1, v, MPFR_RNDN);
  EXPECT_EQ(ef::explog::kInvLn2N, mpfr_get_d(t, MPFR_RNDN));
  mpfr_clears(v, t, h, static_cast<mpfr_ptr>(nullptr));
}

// Same value, or both NaN; the sign of 0 counts.
::testing::AssertionResult same(double a, double b) {
  if ((std::isnan(a) && std::isnan(b)) || bits(a) == bits(b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << a << " is not " << b;
}

TEST(ExpLogSpecial, ExpEnds) {
  const double nan = std::nan("");
  struct Case {
    double x, want;
  };
  const Case cases[] = {
      {0.0, 1.0},
      {-0.0, 1.0},
      {0x1p-60, 1.0},
      {-0x1p-60, 1.0},
      {1.0, 0x1.5bf0a8b145769p+1},   // e, correctly rounded
      {-1.0, 0x1.78b56362cef38p-2},  // 1/e
      {709.782712893384, 0x1.fffffffffff2ap+1023},
      {709.7827128933841, kInf},  // above log(DBL_MAX)
      {1000.0, kInf},
      {kInf, kInf},
      {-kInf, 0.0},
      {-0x1.6232bdd7abcd2p+9, 0x1.000000000007cp-1022},  // log(2^-1022): a normal result
      {-745.1332191019411, 0x1p-1074},                // the least denormal
      {-745.1332191019412, 0.0},
      {-800.0, 0.0},
      {-1100.0, 0.0},
      {nan, nan},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(ef::exp(c.x), c.want)) << std::hexfloat << c.x;
  // In the programs' mode the denormal results are 0.
  // (volatile: the compiler would fold constants in the default mode)
  volatile double a = -745.0, b = -0x1.6232bdd7abcd2p+9;
  const unsigned old = rec::set_fp_mode();
  const double flushed = ef::exp(a);
  const double least_normal = ef::exp(b);
  rec::restore_fp_mode(old);
  EXPECT_TRUE(same(flushed, 0.0));
  EXPECT_TRUE(same(least_normal, 0x1.000000000007cp-1022));
}

TEST(ExpLogSpecial, LogEnds) {
  const double nan = std::nan("");
  struct Case {
    double x, want;
  };
  const Case cases[] = {
      {1.0, 0.0},
      {2.0, 0x1.62e42fefa39efp-1},
      {0.5, -0x1.62e42fefa39efp-1},
      {0x1.5bf0a8b145769p+1, 1.0},  // log of the double nearest e
      {1.0 + 0x1p-52, 0x1.fffffffffffffp-53},  // t - t^2/2, t = 2^-52
      {1.0 - 0x1p-53, -0x1p-53},  // -t - t^2/2 rounds to -t
      {0x1.fffffffffffffp1023, 0x1.62e42fefa39efp+9},
      {0x1p-1022, -0x1.6232bdd7abcd2p+9},
      {0x1p-1074, -0x1.74385446d71c3p+9},  // the least denormal, read from its bits
      {0.0, -kInf},
      {-0.0, -kInf},
      {kInf, kInf},
      {-1.0, nan},
      {-kInf, nan},
      {-0x1p-1074, nan},
      {nan, nan},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(ef::log(c.x), c.want)) << std::hexfloat << c.x;
  const unsigned old = rec::set_fp_mode();
  for (const Case& c : cases) {
    volatile double x = c.x;
    EXPECT_TRUE(same(ef::log(x), c.want)) << "flush-to-zero " << std::hexfloat << c.x;
  }
  rec::restore_fp_mode(old);
}

TEST(ExpLogSpecial, PowCases) {
  const double nan = std::nan("");
  struct Case {
    double x, y, want;
  };
  const Case cases[] = {
      {2.0, 0.5, 0x1.6a09e667f3bcdp+0},  // sqrt 2
      {9.0, 0.5, 3.0},
      {4.0, 1.5, 8.0},
      {10.0, 3.0, 1000.0},
      {27.0, 1.0 / 3.0, 3.0},  // 3 (the exponent is not exactly 1/3, the result rounds to 3)
      {2.0, -1074.0, 0x1p-1074},
      {2.0, 1023.0, 0x1p1023},
      {2.0, 1024.0, kInf},
      {2.0, -1075.0, 0.0},
      {0.5, 1074.0, 0x1p-1074},
      {-2.0, 3.0, -8.0},
      {-2.0, 2.0, 4.0},
      {-2.0, -1.0, -0.5},
      {-2.0, 0.5, nan},
      {-8.0, 1.0 / 3.0, nan},
      {-1.0, kInf, 1.0},
      {-1.0, 3.0, -1.0},
      {-0.0, 3.0, -0.0},
      {-0.0, -3.0, -kInf},
      {-0.0, 2.0, 0.0},
      {0.0, 0.75, 0.0},
      {0.0, -0.5, kInf},
      {kInf, 0.5, kInf},
      {kInf, -0.5, 0.0},
      {-kInf, 3.0, -kInf},
      {-kInf, -3.0, -0.0},
      {-kInf, 2.0, kInf},
      {1.0, nan, 1.0},
      {nan, 0.0, 1.0},
      {1.5, 0.0, 1.0},
      {1.5, -0.0, 1.0},
      {nan, 1.0, nan},
      {1.5, nan, nan},
      {0.5, kInf, 0.0},
      {0.5, -kInf, kInf},
      {1.5, kInf, kInf},
      {1.5, -kInf, 0.0},
      {1.5, 0x1p-70, 1.0},
      {1.5, 0x1p70, kInf},
      {0.5, 0x1p70, 0.0},
      {0x1p-1074, 0.5, 0x1p-537},  // a denormal base from its bits
      {0x1p-1060, 0.25, 0x1p-265},
      {1e300, 2.0, kInf},
      {1e-300, 2.0, 0.0},
      {0x1p-600, -2.0, kInf},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(same(ef::pow(c.x, c.y), c.want)) << std::hexfloat << c.x << " ^ " << c.y;
}

// Every power of two, and the integer powers of small integers that are
// doubles, come out exactly (the weights of the split trajectories).
TEST(ExpLogSpecial, ExactPowers) {
  for (int k = -1074; k <= 1023; ++k) EXPECT_EQ(ef::pow(2.0, k), std::ldexp(1.0, k)) << k;
  for (int b = 3; b <= 20; ++b) {
    double p = 1.0;
    for (int k = 1; k <= 20; ++k) {
      p *= b;
      if (p > 0x1p53) break;
      EXPECT_EQ(ef::pow(double(b), k), p) << b << "^" << k;
      EXPECT_EQ(ef::pow(double(-b), k), (k & 1) ? -p : p) << -b << "^" << k;
    }
  }
}

// A fixed sample of each function's ranges against MPFR: the largest error
// (the accuracy program finds about 0.51 ulp for exp and log and 0.52 for pow
// over millions of points), and the same bits in the flush-to-zero mode.
struct Range {
  const char* name;
  int f;  // 0 exp, 1 log, 2 pow
  double a, b;  // x range (by the bits when bits is true)
  bool bits;
  double ylo, yhi;  // pow: y uniform in [ylo, yhi), or |y log x| <= yhi when ylo > yhi
};

// As a failure names the range: "pow_magic: x in [1e-08, 100] by the bits, y in [0, 2]".
void PrintTo(const Range& g, std::ostream* os) {
  *os << g.name << ": x in [" << g.a << ", " << g.b << "]" << (g.bits ? " by the bits" : "");
  if (g.f != 2) return;
  if (g.ylo <= g.yhi) *os << ", y in [" << g.ylo << ", " << g.yhi << "]";
  else *os << ", |y log x| <= " << g.yhi;
}

class Sample : public ::testing::TestWithParam<Range> {};

TEST_P(Sample, WithinHalfAnUlpAndAHairOfMpfr) {
  const Range& g = GetParam();
  Ref ref;
  Draw d(0x5eed + g.f);
  double worst = 0.0, wx = 0.0, wy = 0.0;
  int ftz_diff = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double x = g.bits ? d.between(g.a, g.b) : d.uniform(g.a, g.b);
    double y = 0.0;
    if (g.f == 2) y = g.ylo <= g.yhi ? d.uniform(g.ylo, g.yhi) : d.uniform(-g.yhi, g.yhi) / std::log(x);
    auto eval = [&] { return g.f == 0 ? ef::exp(x) : g.f == 1 ? ef::log(x) : ef::pow(x, y); };
    const double v = eval();
    const unsigned old = rec::set_fp_mode();
    const double vf = eval();
    rec::restore_fp_mode(old);
    if (g.f == 0) ref.exp(x);
    if (g.f == 1) ref.log(x);
    if (g.f == 2) ref.pow(x, y);
    const double e = ref.ulps(v);
    if (!(e <= worst)) worst = e, wx = x, wy = y;
    if (bits(v) != bits(vf) && !(std::fabs(v) < 0x1p-1022 && vf == 0.0)) ++ftz_diff;
  }
  EXPECT_LT(worst, g.f == 2 ? 0.53 : 0.52) << std::hexfloat << "x = " << wx << " y = " << wy;
  EXPECT_EQ(ftz_diff, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ExpLogPow, Sample,
    ::testing::Values(Range{"exp", 0, -745.2, 709.8, false, 0, 0}, Range{"exp_screening", 0, -100.0, 0.0, false, 0, 0},
                      Range{"exp_small", 0, 0x1p-60, 1.0, true, 0, 0},
                      Range{"exp_overflow_end", 0, 700.0, 709.782712893384, false, 0, 0},
                      Range{"exp_underflow_end", 0, -745.1332191019412, -700.0, false, 0, 0},
                      Range{"log", 1, 0x1p-1074, 0x1.fffffffffffffp1023, true, 0, 0},
                      Range{"log_uniforms", 1, 1e-10, 1.0, false, 0, 0},
                      Range{"log_above_1", 1, 1.0 + 0x1p-52, 1.0 + 0x1p-6, true, 0, 0},
                      Range{"log_below_1", 1, 1.0 - 0x1p-6, 1.0 - 0x1p-53, true, 0, 0},
                      Range{"pow_magic", 2, 1e-8, 100.0, true, 0.0, 2.0},
                      Range{"pow_whole", 2, 0x1p-1074, 0x1.fffffffffffffp1023, true, 1.0, 745.0},
                      Range{"pow_near_1", 2, 1.0 - 0x1p-4, 1.0 + 0x1p-4, false, 1.0, 700.0}),
    [](const ::testing::TestParamInfo<Range>& p) { return std::string(p.param.name); });

// The form for several arguments gives the digits of the single one, in the
// ordinary range and when a special argument sends it to the single one.
TEST(ExpN, SameDigitsAsExp) {
  Draw d(77);
  for (int i = 0; i < 20000; ++i) {
    double x[4], y[4];
    for (double& v : x) v = -d.uniform(0.0, 100.0);
    if (i % 100 == 0) x[i / 100 % 4] = (i & 1) ? 0.0 : -800.0;
    ef::exp_n<4>(x, y);
    for (int j = 0; j < 4; ++j) ASSERT_EQ(bits(y[j]), bits(ef::exp(x[j]))) << std::hexfloat << x[j];
  }
}

}  // namespace

namespace {

// A digest of the result bits of a fixed set of arguments (results in the
// normal range, so the same in the flush-to-zero mode). The values below
// were made once; every compiler, optimisation level and machine must give
// them (the suite runs in the GCC, Clang and sanitizer builds).
std::uint64_t digest(int f) {
  Draw d(0xd19e57 + f);
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto mix = [&](double v) {
    h ^= bits(v);
    h *= 0x100000001b3ULL;
  };
  for (int i = 0; i < 100000; ++i) {
    if (f == 0) {
      mix(ef::exp(d.uniform(-708.39, 709.78)));
      mix(ef::exp(-d.uniform(0.0, 100.0)));
    } else if (f == 1) {
      mix(ef::log(d.between(0x1p-1074, 0x1.fffffffffffffp1023)));
      mix(ef::log(d.uniform(1.0 - 0x1p-6, 1.0 + 0x1p-6)));
    } else {
      const double x = d.between(0x1p-1074, 0x1.fffffffffffffp1023);
      mix(ef::pow(x, d.uniform(-708.0, 709.0) / ef::log(x)));
      const double b = d.between(1e-8, 100.0);  // (arguments drawn in a fixed order)
      mix(ef::pow(b, d.uniform(0.0, 2.0)));
    }
  }
  return h;
}

TEST(ExpLogDigest, SameBitsEverywhere) {
  EXPECT_EQ(digest(0), 8441731863255999465ULL) << "exp";
  EXPECT_EQ(digest(1), 17175587428581023825ULL) << "log";
  EXPECT_EQ(digest(2), 5927493188238203130ULL) << "pow";
  const unsigned old = rec::set_fp_mode();
  EXPECT_EQ(digest(0), 8441731863255999465ULL) << "exp, flush-to-zero";
  EXPECT_EQ(digest(1), 17175587428581023825ULL) << "log, flush-to-zero";
  EXPECT_EQ(digest(2), 5927493188238203130ULL) << "pow, flush-to-zero";
  rec::restore_fp_mode(old);
}

}  // namespace
