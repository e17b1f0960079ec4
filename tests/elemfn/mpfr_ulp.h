// Error of a double result in units in the last place of the exact value,
// with MPFR as the reference (the exact value formed at 256 bits). The unit
// is that of the exact value's binade, 2^-1074 in the denormal range.
#pragma once

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace eftest {

class Ref {
 public:
  Ref() {
    mpfr_init2(x_, 64);
    mpfr_init2(y_, 64);
    mpfr_init2(r_, 256);
    mpfr_init2(d_, 256);
  }
  ~Ref() {
    mpfr_clear(x_);
    mpfr_clear(y_);
    mpfr_clear(r_);
    mpfr_clear(d_);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // The exact value: f(x) or f(x, y) into r_.
  void exp(double x) { set1(x), mpfr_exp(r_, x_, MPFR_RNDN); }
  void log(double x) { set1(x), mpfr_log(r_, x_, MPFR_RNDN); }
  void pow(double x, double y) {
    set1(x);
    mpfr_set_d(y_, y, MPFR_RNDN);
    mpfr_pow(r_, x_, y_, MPFR_RNDN);
  }

  // The exact value rounded to double (also beyond the range: +-inf, 0).
  double rounded() const { return mpfr_get_d(r_, MPFR_RNDN); }

  // (v - exact)/ulp(exact); inf when v is not finite but the exact value
  // rounds to a finite double (or the other way round), 0 when both are the
  // same infinity or NaN.
  double ulps(double v) {
    const double rn = rounded();
    if (std::isnan(v) || std::isnan(rn)) return std::isnan(v) && std::isnan(rn) ? 0.0 : INFINITY;
    if (std::isinf(v) || std::isinf(rn)) return v == rn ? 0.0 : INFINITY;
    if (mpfr_zero_p(r_)) return v == 0.0 ? 0.0 : INFINITY;
    long e = mpfr_get_exp(r_);  // exact in [2^(e-1), 2^e)
    long ue = e - 53;
    if (ue < -1074) ue = -1074;
    mpfr_set_d(d_, v, MPFR_RNDN);
    mpfr_sub(d_, d_, r_, MPFR_RNDN);
    mpfr_mul_2si(d_, d_, -ue, MPFR_RNDN);
    return std::fabs(mpfr_get_d(d_, MPFR_RNDN));
  }

 private:
  void set1(double x) { mpfr_set_d(x_, x, MPFR_RNDN); }
  mpfr_t x_, y_, r_, d_;
};

// Deterministic draws on every platform (the generator's sequence is fixed
// by the standard; the conversions here are our own).
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : g_(seed) {}
  // Uniform in [a, b).
  double uniform(double a, double b) { return a + (b - a) * unit(); }
  // A random double of the bits between those of a and b (a < b, same sign).
  double between(double a, double b) {
    const std::uint64_t ia = std::bit_cast<std::uint64_t>(a), ib = std::bit_cast<std::uint64_t>(b);
    const std::uint64_t lo = ia < ib ? ia : ib, hi = ia < ib ? ib : ia;
    return std::bit_cast<double>(lo + g_() % (hi - lo));
  }
  std::uint64_t bits() { return g_(); }
  double unit() { return static_cast<double>(g_() >> 11) * 0x1p-53; }

 private:
  std::mt19937_64 g_;
};

}  // namespace eftest
