// Reference values of the trigonometric functions from MPFR, the error of a
// double result in units in the last place of the exact value, and the
// argument ranges the comparisons sweep. Shared by the accuracy program and
// the fixed sample of the test suite.
#pragma once

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "elemfn/trig.h"

namespace trigref {

// A function under test: its name, the program's form, MPFR's form.
struct Function {
  const char* name;
  double (*ours)(double);
  int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
};

inline double ef_sin(double x) { return ef::sin(x); }
inline double ef_cos(double x) { return ef::cos(x); }
inline double ef_tan(double x) { return ef::tan(x); }
inline double ef_atan(double x) { return ef::atan(x); }
inline double ef_acos(double x) { return ef::acos(x); }
inline double ef_cbrt(double x) { return ef::cbrt(x); }
// The two results of sincos, as two functions (each compared on its own).
inline double ef_sincos_s(double x) {
  double s, c;
  ef::sincos(x, s, c);
  return s;
}
inline double ef_sincos_c(double x) {
  double s, c;
  ef::sincos(x, s, c);
  return c;
}

// Error of y against f(x) in ulps of the exact value (the spacing of
// doubles at the exact value; below the smallest normal, that of denormals).
// The exact value is taken with 200 bits.
class Ulps {
 public:
  Ulps() {
    mpfr_init2(x_, 53);
    mpfr_init2(e_, 200);
    mpfr_init2(d_, 200);
  }
  ~Ulps() {
    mpfr_clear(x_);
    mpfr_clear(e_);
    mpfr_clear(d_);
  }
  Ulps(const Ulps&) = delete;
  Ulps& operator=(const Ulps&) = delete;

  double error(const Function& f, double x, double y) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    f.exact(e_, x_, MPFR_RNDN);
    if (mpfr_nan_p(e_)) return std::isnan(y) ? 0.0 : INFINITY;
    if (mpfr_zero_p(e_)) return y == 0.0 ? 0.0 : INFINITY;
    long ex = mpfr_get_exp(e_) - 1;  // 2^ex <= |exact| < 2^(ex+1)
    if (ex < -1022) ex = -1022;
    mpfr_sub_d(d_, e_, y, MPFR_RNDN);
    mpfr_mul_2si(d_, d_, 52 - ex, MPFR_RNDN);
    return std::fabs(mpfr_get_d(d_, MPFR_RNDN));
  }

  // The correctly rounded value of f(x).
  double rounded(const Function& f, double x) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    f.exact(e_, x_, MPFR_RNDN);
    return mpfr_get_d(e_, MPFR_RNDN);
  }

 private:
  mpfr_t x_, e_, d_;
};

// A small fixed generator (splitmix64): the same points on every run.
class Points {
 public:
  explicit Points(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }  // [0, 1)
  double uniform(double a, double b) { return a + (b - a) * unit(); }
  // |x| log-uniform in [2^lo, 2^hi), with a random sign if signed_.
  double log_uniform(double lo, double hi, bool signed_) {
    const double x = std::exp2(lo + (hi - lo) * unit());
    return signed_ && (next() & 1) ? -x : x;
  }
  // A double a few ulps (up to 2^k) from c.
  static double near(double c, std::int64_t ulps) {
    return std::bit_cast<double>(std::bit_cast<std::int64_t>(c) + ulps);
  }

 private:
  std::uint64_t s_;
};

// A range of arguments: a name and a way to draw one.
struct Range {
  std::string name;
  double (*draw)(Points&);
};

// Doubles next to whole multiples k*pi/2 (k up to 2^kmax), where the
// reduction cancels most bits.
template <int kmax>
double near_pio2(Points& p) {
  const double k = std::floor(std::exp2(kmax * p.unit())) + 1.0;
  const double c = k * 1.5707963267948966;
  const std::int64_t d = static_cast<std::int64_t>(p.next() % 33) - 16;
  const double x = Points::near(c, d);
  return (p.next() & 1) ? -x : x;
}

// The doubles nearest to k*pi/2 (correctly rounded by MPFR), k drawn
// log-uniform in [2^klo, 2^khi), moved by up to 3 ulps. Below 2^20*pi/2 they
// are the arguments the finer pieces of the three-piece reduction exist for;
// beyond, about 50 bits cancel in every one of them.
template <int klo, int khi>
double nearest_kpio2(Points& p) {
  struct Pio2 {
    mpfr_t pio2, t;
    Pio2() {
      mpfr_init2(pio2, 300);
      mpfr_init2(t, 300);
      mpfr_const_pi(pio2, MPFR_RNDN);
      mpfr_div_2ui(pio2, pio2, 1, MPFR_RNDN);
    }
    ~Pio2() { mpfr_clears(pio2, t, static_cast<mpfr_ptr>(nullptr)); }
  };
  static Pio2 c;
  const double k = std::floor(std::exp2(klo + (khi - klo) * p.unit()));
  mpfr_mul_d(c.t, c.pio2, k, MPFR_RNDN);
  const double x = Points::near(mpfr_get_d(c.t, MPFR_RNDN), static_cast<std::int64_t>(p.next() % 7) - 3);
  return (p.next() & 1) ? -x : x;
}

inline std::vector<Range> angle_ranges() {
  return {
      {"[0, 2pi) uniform", [](Points& p) { return p.uniform(0.0, 6.283185307179586); }},
      {"[-8pi, 8pi] uniform", [](Points& p) { return p.uniform(-25.132741228718345, 25.132741228718345); }},
      {"[-pi/4, pi/4] uniform", [](Points& p) { return p.uniform(-0.7853981633974483, 0.7853981633974483); }},
      {"|x| in [2^-30, 1) log-uniform", [](Points& p) { return p.log_uniform(-30, 0, true); }},
      {"near k*pi/2, k < 2^10", near_pio2<10>},
      {"near k*pi/2, k < 2^20", near_pio2<20>},
      {"3 ulps from nearest k*pi/2, k < 2^20", nearest_kpio2<0, 20>},
      {"3 ulps from nearest k*pi/2, 2^21 <= k < 2^50", nearest_kpio2<21, 50>},
      {"|x| in [1, 2^20*pi/2) log-uniform", [](Points& p) { return p.log_uniform(0, 20.65, true); }},
      {"|x| in [2^20, 2^1024) log-uniform", [](Points& p) { return p.log_uniform(20, 1023.99, true); }},
  };
}

inline std::vector<Range> atan_ranges() {
  return {
      {"[-4, 4] uniform", [](Points& p) { return p.uniform(-4.0, 4.0); }},
      {"|x| in [2^-30, 2^70) log-uniform", [](Points& p) { return p.log_uniform(-30, 70, true); }},
      {"near the breakpoints 7/16 11/16 19/16 39/16", [](Points& p) {
         const double c[] = {0.4375, 0.6875, 1.1875, 2.4375};
         const double x = Points::near(c[p.next() % 4], static_cast<std::int64_t>(p.next() % 2001) - 1000);
         return (p.next() & 1) ? -x : x;
       }},
  };
}

inline std::vector<Range> acos_ranges() {
  return {
      {"[-1, 1] uniform", [](Points& p) { return p.uniform(-1.0, 1.0); }},
      {"|x| in [2^-60, 1/2) log-uniform", [](Points& p) { return p.log_uniform(-60, -1, true); }},
      {"1 - |x| in [2^-53, 1/2) log-uniform",
       [](Points& p) {
         const double x = 1.0 - p.log_uniform(-53, -1, false);
         return (p.next() & 1) ? -x : x;
       }},
      {"near +-1/2", [](Points& p) {
         const double x = Points::near(0.5, static_cast<std::int64_t>(p.next() % 2001) - 1000);
         return (p.next() & 1) ? -x : x;
       }},
  };
}

inline std::vector<Range> cbrt_ranges() {
  return {
      {"[1, 200] uniform", [](Points& p) { return p.uniform(1.0, 200.0); }},
      {"|x| in [2^-1022, 2^1024) log-uniform", [](Points& p) { return p.log_uniform(-1022, 1023.99, true); }},
      {"denormals", [](Points& p) {
         const double x = std::bit_cast<double>((p.next() >> 12) | 1);
         return (p.next() & 1) ? -x : x;
       }},
  };
}

}  // namespace trigref
