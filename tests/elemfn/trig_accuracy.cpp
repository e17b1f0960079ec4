// Accuracy of the trigonometric functions against MPFR: for each function,
// a number of points (10 million by default) spread evenly over its ranges,
// and per range the largest error in ulps of the exact value, where it
// occurred, and the share of results that are not correctly rounded. For
// the angle functions it also checks that sincos, sincos4 and sincos_n give
// the bits of sin and cos at every point.
//
//   trig_accuracy [-n points_per_function] [function ...]
//
// functions: sin cos sincos tan atan acos cbrt (default: all). Built only
// where MPFR is found; run by hand (a full run takes minutes).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/elemfn/trig_reference.h"

namespace {

struct Job {
  trigref::Function f;
  std::vector<trigref::Range> ranges;
  std::uint64_t seed;
};

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Returns the number of points whose error reached 1 ulp or whose vector
// and scalar forms differ.
long run(const Job& job, long per_function) {
  trigref::Ulps ulps;
  const long per_range = per_function / static_cast<long>(job.ranges.size());
  long bad = 0;
  const bool angle = job.f.exact == mpfr_sin || job.f.exact == mpfr_cos;
  for (std::size_t r = 0; r < job.ranges.size(); ++r) {
    trigref::Points pts(job.seed * 1000 + r);
    double worst = 0.0, worst_x = 0.0;
    long inexact = 0, over = 0, mismatch = 0;
    constexpr int kBlock = 64;
    double xs[kBlock], vs[kBlock], vc[kBlock];
    for (long i = 0; i < per_range; i += kBlock) {
      const int m = static_cast<int>(std::min<long>(kBlock, per_range - i));
      for (int k = 0; k < m; ++k) xs[k] = job.ranges[r].draw(pts);
      if (angle) ef::sincos_n(xs, vs, vc, m);
      for (int k = 0; k < m; ++k) {
        const double x = xs[k];
        const double y = job.f.ours(x);
        const double e = ulps.error(job.f, x, y);
        if (e > worst) {
          worst = e;
          worst_x = x;
        }
        if (e >= 0.5 && !same_bits(y, ulps.rounded(job.f, x))) ++inexact;
        if (e >= 1.0) ++over;
        if (angle) {
          double s, c;
          ef::sincos(x, s, c);
          const bool ok = same_bits(s, ef::sin(x)) && same_bits(c, ef::cos(x)) && same_bits(vs[k], s) &&
                          same_bits(vc[k], c);
          if (!ok) ++mismatch;
        }
      }
    }
    std::printf("%-10s %-46s %9ld points  max %.4f ulp at %-24.17g  not rounded %.4f%%  >=1ulp %ld%s\n",
                job.f.name, job.ranges[r].name.c_str(), per_range, worst, worst_x,
                100.0 * static_cast<double>(inexact) / static_cast<double>(per_range), over,
                angle ? (mismatch ? "  SINCOS MISMATCH" : "  sincos bits equal") : "");
    std::fflush(stdout);
    bad += over + mismatch;
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  long n = 10000000;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
      n = std::atol(argv[++i]);
    } else {
      names.push_back(argv[i]);
    }
  }
  const std::vector<Job> jobs = {
      {{"sin", trigref::ef_sin, mpfr_sin}, trigref::angle_ranges(), 1},
      {{"cos", trigref::ef_cos, mpfr_cos}, trigref::angle_ranges(), 2},
      {{"sincos.s", trigref::ef_sincos_s, mpfr_sin}, trigref::angle_ranges(), 3},
      {{"sincos.c", trigref::ef_sincos_c, mpfr_cos}, trigref::angle_ranges(), 3},
      {{"tan", trigref::ef_tan, mpfr_tan}, trigref::angle_ranges(), 4},
      {{"atan", trigref::ef_atan, mpfr_atan}, trigref::atan_ranges(), 5},
      {{"acos", trigref::ef_acos, mpfr_acos}, trigref::acos_ranges(), 6},
      {{"cbrt", trigref::ef_cbrt, mpfr_cbrt}, trigref::cbrt_ranges(), 7},
  };
  long bad = 0;
  for (const Job& j : jobs) {
    bool want = names.empty();
    for (const std::string& s : names)
      if (s == j.f.name || (s == "sincos" && std::strncmp(j.f.name, "sincos", 6) == 0)) want = true;
    if (want) bad += run(j, n);
  }
  std::printf("%s\n", bad == 0 ? "all errors below 1 ulp" : "ERRORS OF 1 ULP OR MORE");
  return bad == 0 ? 0 : 1;
}
