// A fixed sample of the accuracy sweep: 4000 points in each argument range
// of each trigonometric function, every result within 1 ulp of the exact
// value as MPFR gives it.
#include <gtest/gtest.h>

#include "tests/elemfn/trig_reference.h"

namespace {

// Runs one parameterized test per function: the test builds the function's list of ranges, draws
// points from each, and keeps the largest error that trigref::Ulps reports. A case holds a pointer
// to the range builder, so the list is made only when the test runs.
struct Case {
  trigref::Function f;
  std::vector<trigref::Range> (*ranges)();
};

// As a failure names the case: "sin over 7 argument ranges".
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.f.name << " over " << c.ranges().size() << " argument ranges";
}

class TrigMpfr : public ::testing::TestWithParam<Case> {};

TEST_P(TrigMpfr, WithinOneUlp) {
  const Case& c = GetParam();
  trigref::Ulps ulps;
  const std::vector<trigref::Range> ranges = c.ranges();
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    // A fresh generator per range, seeded by its index, so functions sharing a range list, such as
    // sin and cos, are tested on the same points.
    trigref::Points pts(777 + r);
    double worst = 0.0, worst_x = 0.0;
    for (int i = 0; i < 4000; ++i) {
      const double x = ranges[r].draw(pts);
      const double e = ulps.error(c.f, x, c.f.ours(x));
      if (e > worst) {
        worst = e;
        worst_x = x;
      }
    }
    // The bound is strict: an error of exactly 1 ulp fails. EXPECT lets the remaining ranges run
    // after a failure.
    EXPECT_LT(worst, 1.0) << c.f.name << " over " << ranges[r].name << " at " << worst_x;
  }
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, hence sincos_sine.
INSTANTIATE_TEST_SUITE_P(
    Functions, TrigMpfr,
    ::testing::Values(Case{{"sin", trigref::ef_sin, mpfr_sin}, trigref::angle_ranges},
                      Case{{"cos", trigref::ef_cos, mpfr_cos}, trigref::angle_ranges},
                      Case{{"sincos_sine", trigref::ef_sincos_s, mpfr_sin}, trigref::angle_ranges},
                      Case{{"sincos_cosine", trigref::ef_sincos_c, mpfr_cos}, trigref::angle_ranges},
                      Case{{"tan", trigref::ef_tan, mpfr_tan}, trigref::angle_ranges},
                      Case{{"atan", trigref::ef_atan, mpfr_atan}, trigref::atan_ranges},
                      Case{{"acos", trigref::ef_acos, mpfr_acos}, trigref::acos_ranges},
                      Case{{"cbrt", trigref::ef_cbrt, mpfr_cbrt}, trigref::cbrt_ranges}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.f.name); });

}  // namespace
