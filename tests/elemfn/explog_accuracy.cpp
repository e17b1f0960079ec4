// Accuracy of ef::exp, ef::log and ef::pow against MPFR over their whole
// domains and the hard ranges, at millions of points (not a test of the
// suite: it runs for minutes). For each range: the points, the largest error
// in ulps with its argument, and the points whose result differs in the
// flush-to-zero mode of the programs (results below 2^-1022 excepted, which
// that mode flushes).
//
//   build/tests/elemfn/explog_accuracy [exp|log|pow] [points per million]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "elemfn/explog.h"
#include "mpfr_ulp.h"
#include "records/fpmode.h"

namespace {

using eftest::Draw;
using eftest::Ref;

struct Stat {
  long n = 0, ftz_diff = 0;
  double worst = 0.0, wx = 0.0, wy = 0.0;
};

double scale_ = 1.0;  // points per million requested / 1

long pts(long millions_times_10) { return static_cast<long>(millions_times_10 * 100000 * scale_); }

void report(const char* f, const char* range, const Stat& s) {
  std::printf("%-4s %-44s %9ld  max %.4f ulp at x=%a y=%a  ftz-diff %ld\n", f, range, s.n, s.worst, s.wx, s.wy,
              s.ftz_diff);
  std::fflush(stdout);
}

// Evaluates in both modes, compares with the reference.
template <class F, class R>
void point(Stat& s, F f, R ref, double x, double y) {
  const double v = f(x, y);
  const unsigned old = rec::set_fp_mode();
  const double vf = f(x, y);
  rec::restore_fp_mode(old);
  const double e = ref(x, y, v);
  ++s.n;
  if (e > s.worst || std::isnan(e)) {
    s.worst = e;
    s.wx = x;
    s.wy = y;
  }
  const bool tiny = std::fabs(v) < 0x1p-1022;
  if (std::bit_cast<std::uint64_t>(v) != std::bit_cast<std::uint64_t>(vf) && !(tiny && vf == 0.0)) ++s.ftz_diff;
}

Ref ref_;

void run_exp() {
  auto f = [](double x, double) { return ef::exp(x); };
  auto r = [](double x, double, double v) { ref_.exp(x); return ref_.ulps(v); };
  struct R {
    const char* name;
    double a, b;
    long n;
    bool bits;  // uniform in the representation (log-uniform in |x|)
  };
  const R ranges[] = {
      {"[-745.2, 709.8] uniform", -745.2, 709.8, pts(30), false},
      {"[-100, 0] screening terms", -100.0, 0.0, pts(20), false},
      {"[-1, 1] uniform", -1.0, 1.0, pts(10), false},
      {"(0, 1] log-uniform from 2^-60", 0x1p-60, 1.0, pts(10), true},
      {"[-1, 0) log-uniform from -2^-60", -1.0, -0x1p-60, pts(10), true},
      {"[700, 709.78] near overflow", 700.0, 709.782712893384, pts(10), false},
      {"[-708.4, -700] near the denormal range", -708.396, -700.0, pts(5), false},
      {"[-745.14, -708.4] denormal results", -745.1332191019412, -708.396, pts(5), false},
  };
  for (const R& g : ranges) {
    Draw d(0xe1f0 + g.n);
    Stat s;
    for (long i = 0; i < g.n; ++i) point(s, f, r, g.bits ? d.between(g.a, g.b) : d.uniform(g.a, g.b), 0.0);
    report("exp", g.name, s);
  }
}

void run_log() {
  auto f = [](double x, double) { return ef::log(x); };
  auto r = [](double x, double, double v) { ref_.log(x); return ref_.ulps(v); };
  struct R {
    const char* name;
    double a, b;
    long n;
    bool bits;
  };
  const R ranges[] = {
      {"all normal doubles (log-uniform)", 0x1p-1022, 0x1.fffffffffffffp1023, pts(30), true},
      {"denormals", 0x1p-1074, 0x1p-1022, pts(5), true},
      {"[1e-10, 1] deviates' uniforms", 1e-10, 1.0, pts(15), false},
      {"[0.5, 2] uniform", 0.5, 2.0, pts(10), false},
      {"[1 - 2^-7, 1 + 2^-7] near 1", 1.0 - 0x1p-7, 1.0 + 0x1p-7, pts(10), false},
      {"(1, 1 + 2^-7] near 1 (log-uniform distance)", 1.0 + 0x1p-52, 1.0 + 0x1p-7, pts(10), true},
      {"[1 - 2^-7, 1) near 1 (log-uniform distance)", 1.0 - 0x1p-7, 1.0 - 0x1p-53, pts(10), true},
      {"[1 - 2^-4, 1 + 2^-4]", 1.0 - 0x1p-4, 1.0 + 0x1p-4, pts(10), false},
  };
  for (const R& g : ranges) {
    Draw d(0x10f0 + g.n);
    Stat s;
    for (long i = 0; i < g.n; ++i) {
      double x = g.bits ? d.between(g.a, g.b) : d.uniform(g.a, g.b);
      if (g.bits && g.a > 1.0 - 0x1p-6 && g.b < 1.0 + 0x1p-6) {
        // Log-uniform distance from 1: 1 +- 2^-u.
        const double t = d.between(g.a > 1.0 ? g.a - 1.0 : 1.0 - g.b, g.a > 1.0 ? g.b - 1.0 : 1.0 - g.a);
        x = g.a > 1.0 ? 1.0 + t : 1.0 - t;
      }
      point(s, f, r, x, 0.0);
    }
    report("log", g.name, s);
  }
}

void run_pow() {
  auto f = [](double x, double y) { return ef::pow(x, y); };
  auto r = [](double x, double y, double v) { ref_.pow(x, y); return ref_.ulps(v); };
  Ref& rf = ref_;
  (void)rf;
  // The exponents the programs use.
  const double ys[] = {0.75,     1.0 / 6.0, 1.32,       1.21226, 0.1,  0.23,   0.667,  1.5,   -7.0 / 3.0,
                       -1.0 / 3.0, 2.0 / 3.0, 5.0 / 3.0, 7.0 / 6.0, 0.25, 0.45,  0.375, 0.5,   0.3,
                       0.6,      0.3333,    0.6667,     1.2,     -1.19, 2.0,    0.0,   -1.0};
  {
    Draw d(0x9001);
    Stat s;
    const long n = pts(20);
    for (long i = 0; i < n; ++i) {
      const double y = ys[i % (sizeof ys / sizeof ys[0])];
      point(s, f, r, d.between(1e-12, 1e4), y);
    }
    report("pow", "x in [1e-12, 1e4] (log-u.), the callers' y", s);
  }
  {
    // The MAGIC term b^beta: b from 1e-8 to 100, beta from 0 to 2.
    Draw d(0x9002);
    Stat s;
    const long n = pts(20);
    for (long i = 0; i < n; ++i) point(s, f, r, d.between(1e-8, 100.0), d.uniform(0.0, 2.0));
    report("pow", "x in [1e-8, 100] (log-u.), y in [0, 2]", s);
  }
  {
    // Whole range: x log-uniform over the positive doubles, y so that the
    // result stays within the doubles (|y log x| up to 745).
    Draw d(0x9003);
    Stat s;
    const long n = pts(30);
    for (long i = 0; i < n; ++i) {
      const double x = d.between(0x1p-1074, 0x1.fffffffffffffp1023);
      const double lx = std::log(x);
      const double y = lx == 0.0 ? d.uniform(-1e6, 1e6) : d.uniform(-745.0, 709.0) / lx;
      point(s, f, r, x, y);
    }
    report("pow", "x all positive, y with |y log x| <= 745", s);
  }
  {
    // Near 1 with large exponents: (1 + t)^y, t log-uniform in 2^-52..2^-4.
    Draw d(0x9004);
    Stat s;
    const long n = pts(10);
    for (long i = 0; i < n; ++i) {
      const double t = d.between(0x1p-52, 0x1p-4);
      const double x = (i & 1) ? 1.0 + t : 1.0 - t;
      const double y = d.uniform(-700.0, 700.0) / std::log(x);
      point(s, f, r, x, y);
    }
    report("pow", "x = 1 +- t (t 2^-52..2^-4), |y log x| <= 700", s);
  }
  {
    // Negative bases with integer exponents.
    Draw d(0x9005);
    Stat s;
    const long n = pts(10);
    for (long i = 0; i < n; ++i) {
      const double x = -d.between(1e-3, 1e3);
      const double y = std::floor(d.uniform(-100.0, 100.0));
      point(s, f, r, x, y);
    }
    report("pow", "x in [-1e3, -1e-3], integer y in [-100, 100]", s);
  }
  {
    // Results near the ends of the range (overflow and denormal ends).
    Draw d(0x9006);
    Stat s;
    const long n = pts(10);
    for (long i = 0; i < n; ++i) {
      const double x = d.between(1.001, 1e300);
      const double t = (i & 1) ? d.uniform(700.0, 709.78) : d.uniform(-745.1, -700.0);
      point(s, f, r, x, t / std::log(x));
    }
    report("pow", "results near overflow and in the denormals", s);
  }
  {
    // Powers of 2 and integer powers of small integers: exact.
    Stat s;
    for (int k = -1074; k <= 1023; ++k) point(s, f, r, 2.0, k);
    for (int b = 2; b <= 100; ++b)
      for (int k = -40; k <= 40; ++k) point(s, f, r, double(b), k);
    report("pow", "2^k, k = -1074..1023; b^k, b 2..100, k -40..40", s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "all";
  if (argc > 2) scale_ = std::atof(argv[2]);
  if (which == "exp" || which == "all") run_exp();
  if (which == "log" || which == "all") run_log();
  if (which == "pow" || which == "all") run_pow();
  return 0;
}
