// Sine, cosine, tangent, arc tangent, arc cosine and cube root of doubles,
// the same bits on every IEEE-754 machine.
//
// Method (the classic one of the freely distributable Sun math library):
// the argument is reduced to y = x - n*pi/2 with |y| <= ~pi/4, carried as a
// sum y0 + y1 of two doubles, and minimax polynomials of degree 13 (sine)
// and 14 (cosine) on that range give the result; n mod 4 picks the kernel
// and its sign. The reduction takes pi/2 in three pieces of 33 bits
// (Cody and Waite) for |x| < 2^20*pi/2, where n*piece is exact; beyond,
// x*2/pi is formed exactly in integer arithmetic from 1200 bits of 2/pi
// (Payne and Hanek), so that every finite double is reduced correctly and
// the accuracy below holds for all arguments, not only the few turns the
// simulator's angles make.
//
// Largest errors found against MPFR, 10 million points per function over
// all their ranges (tests/elemfn/trig_accuracy): sin 0.79 ulp, cos 0.77,
// sincos the same bits as sin and cos, tan 0.85, atan 0.72, acos 0.68,
// cbrt 0.667; near multiples of pi/2 the results are correctly rounded.
//
// Only +, -, *, / and sqrt of doubles, each rounded to double, and integer
// operations on the representation are used, in a fixed order: no fused
// multiply-add (the build keeps -ffp-contract=off), no long double. Results
// never depend on an arithmetic operation with a denormal operand or result
// whose outcome would change the returned bits, so they are the same with
// flush-to-zero and denormals-are-zero on. A not-a-number argument comes
// back unchanged (quieted); an invalid argument (an infinite angle, acos
// outside [-1, 1]) gives the positive quiet NaN.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "the elementary functions need every double operation rounded to double (SSE2, not x87)"
#endif

namespace ef {

double tan(double x);
double acos(double x);
double cbrt(double x);

namespace detail {

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }
// High word of |x|: sign cleared, exponent and the top 20 bits of the mantissa.
inline std::uint32_t high_abs(double x) { return static_cast<std::uint32_t>(bits(x) >> 32) & 0x7fffffffu; }

// NaN in, the same NaN out (quieted); infinity in, the positive quiet NaN.
inline double invalid(double x) {
  const std::uint64_t b = bits(x);
  if ((b & 0x7fffffffffffffffull) > 0x7ff0000000000000ull) return from_bits(b | 0x0008000000000000ull);
  return from_bits(0x7ff8000000000000ull);
}

inline constexpr double kInvPio2 = 0x1.45f306dc9c883p-1;  // 2/pi
inline constexpr double kShift = 0x1.8p52;  // x + kShift - kShift rounds x to a whole number (|x| < 2^51)
inline constexpr double kPio2_1 = 0x1.921fb544p+0;  // first 33 bits of pi/2
inline constexpr double kPio2_1t = 0x1.0b4611a626331p-34;  // pi/2 - kPio2_1
// |x| below this high word (about 2^20*pi/2) is reduced by the three-piece
// form; n < 2^20 keeps n times a 33-bit piece exact.
inline constexpr std::uint32_t kMediumEnd = 0x413921fbu;
inline constexpr std::uint32_t kTinyEnd = 0x3e400000u;  // |x| < 2^-27: sin x = x, cos x = 1 when rounded

// The second and third pieces of the reduction, for the rare arguments whose
// y = x - n*pi/2 lost more than 16 bits to cancellation; j is the exponent
// field of x. Updates r, w and y0 as the inline reduction left them.
void reduce_refine(double fn, int j, double& r, double& w, double& y0);
// Reduction of |x| >= 2^20*pi/2 (finite): returns n mod 4 and y0 + y1.
int reduce_far(double x, double& y0, double& y1);

// y = x - n*pi/2 of |x| < 2^20*pi/2 (ix its high word), returns n.
inline int reduce_medium(double x, std::uint32_t ix, double& y0, double& y1) {
  const double t = x * kInvPio2 + kShift;
  const int n = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits(t)));
  const double fn = t - kShift;
  double r = x - fn * kPio2_1;  // exact
  double w = fn * kPio2_1t;
  y0 = r - w;
  const int j = static_cast<int>(ix >> 20);
  if (j - static_cast<int>((bits(y0) >> 52) & 0x7ff) > 16) [[unlikely]] reduce_refine(fn, j, r, w, y0);
  y1 = (r - y0) - w;
  return n;
}

// sin(x + y) for |x + y| <= ~pi/4, y a small correction of x. T is double
// or a vector of doubles (the four-lane sincos): one sequence of operations
// for both, so that each lane has the bits of the scalar form.
template <class T>
inline T sin_kernel(T x, T y) {
  constexpr double S1 = -0x1.5555555555549p-3, S2 = 0x1.111111110f8a6p-7, S3 = -0x1.a01a019c161d5p-13,
                   S4 = 0x1.71de357b1fe7dp-19, S5 = -0x1.ae5e68a2b9cebp-26, S6 = 0x1.5d93a5acfd57cp-33;
  const T z = x * x;
  const T w = z * z;
  const T r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  const T v = z * x;
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x + y| <= ~pi/4.
template <class T>
inline T cos_kernel(T x, T y) {
  constexpr double C1 = 0x1.555555555554cp-5, C2 = -0x1.6c16c16c15177p-10, C3 = 0x1.a01a019cb159p-16,
                   C4 = -0x1.27e4f809c52adp-22, C5 = 0x1.1ee9ebdb4b1c4p-29, C6 = -0x1.8fae9be8838d4p-37;
  const T z = x * x;
  const T w = z * z;
  const T r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const T hz = 0.5 * z;
  const T u = 1.0 - hz;
  return u + (((1.0 - u) - hz) + (z * r - x * y));
}

double sin_far(double x);
double cos_far(double x);
void sincos_far(double x, double& s, double& c);

}  // namespace detail

// Sine of x (radians).
inline double sin(double x) {
  const std::uint32_t ix = detail::high_abs(x);
  if (ix < detail::kTinyEnd) return x;  // also +-0 and denormals
  if (ix >= detail::kMediumEnd) [[unlikely]] return detail::sin_far(x);
  double y0, y1;
  const int n = detail::reduce_medium(x, ix, y0, y1);
  const double v = (n & 1) ? detail::cos_kernel(y0, y1) : detail::sin_kernel(y0, y1);
  return (n & 2) ? -v : v;
}

// Cosine of x (radians).
inline double cos(double x) {
  const std::uint32_t ix = detail::high_abs(x);
  if (ix < detail::kTinyEnd) return 1.0;
  if (ix >= detail::kMediumEnd) [[unlikely]] return detail::cos_far(x);
  double y0, y1;
  const int n = detail::reduce_medium(x, ix, y0, y1);
  const double v = (n & 1) ? detail::sin_kernel(y0, y1) : detail::cos_kernel(y0, y1);
  return ((n + 1) & 2) ? -v : v;
}

// Sine and cosine of x with one reduction; the same bits as sin(x), cos(x).
inline void sincos(double x, double& s, double& c) {
  const std::uint32_t ix = detail::high_abs(x);
  if (ix < detail::kTinyEnd) {
    s = x;
    c = 1.0;
    return;
  }
  if (ix >= detail::kMediumEnd) [[unlikely]] {
    detail::sincos_far(x, s, c);
    return;
  }
  double y0, y1;
  const int n = detail::reduce_medium(x, ix, y0, y1);
  const double sk = detail::sin_kernel(y0, y1), ck = detail::cos_kernel(y0, y1);
  const double sv = (n & 1) ? ck : sk, cv = (n & 1) ? sk : ck;
  s = (n & 2) ? -sv : sv;
  c = ((n + 1) & 2) ? -cv : cv;
}

// Sine and cosine of four arguments at once (x[0..3] to s[0..3], c[0..3]),
// lane by lane the same bits as sincos(). The lanes run the common path
// together, two to a vector register; a lane outside it (|x| < 2^-27, |x| >= 2^20*pi/2, not
// finite, or a reduction that needs its finer pieces) is redone by sincos().
void sincos4(const double* x, double* s, double* c);

// sincos() of n arguments, pairs of them as in sincos4(); the same bits.
void sincos_n(const double* x, double* s, double* c, int n);

// Arc tangent of x, in [-pi/2, pi/2].
inline double atan(double x) {
  constexpr double atanhi[] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1,
                               0x1.921fb54442d18p+0};
  constexpr double atanlo[] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55, 0x1.007887af0cbbdp-56,
                               0x1.1a62633145c07p-54};
  constexpr double aT[] = {0x1.555555555550dp-2,  -0x1.999999998ebc4p-3, 0x1.24924920083ffp-3,
                           -0x1.c71c6fe231671p-4, 0x1.745cdc54c206ep-4,  -0x1.3b0f2af749a6dp-4,
                           0x1.10d66a0d03d51p-4,  -0x1.dde2d52defd9ap-5, 0x1.97b4b24760debp-5,
                           -0x1.2b4442c6a6c2fp-5, 0x1.0ad3ae322da11p-6};
  const std::uint32_t ix = detail::high_abs(x);
  const bool neg = (detail::bits(x) >> 63) != 0;
  if (ix >= 0x44100000u) {  // |x| >= 2^66: +-pi/2 (or NaN)
    if (x != x) return detail::invalid(x);
    return neg ? -atanhi[3] - atanlo[3] : atanhi[3] + atanlo[3];
  }
  int id;
  if (ix < 0x3fdc0000u) {  // |x| < 0.4375
    if (ix < 0x3e400000u) return x;  // |x| < 2^-27: atan x = x when rounded
    id = -1;
  } else {
    // Shift the argument to a neighbourhood of 0, 0.5, 1, 1.5 or infinity.
    x = neg ? -x : x;
    if (ix < 0x3ff30000u) {  // |x| < 1.1875
      if (ix < 0x3fe60000u) {  // 7/16 <= |x| < 11/16
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
      } else {  // 11/16 <= |x| < 19/16
        id = 1;
        x = (x - 1.0) / (x + 1.0);
      }
    } else if (ix < 0x40038000u) {  // |x| < 2.4375
      id = 2;
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {  // 2.4375 <= |x| < 2^66
      id = 3;
      x = -1.0 / x;
    }
  }
  const double z = x * x;
  const double w = z * z;
  const double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
  const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  // atanhi + x as hi + e exactly (|x| < atanhi), then the small terms.
  const double hi = atanhi[id] + x;
  const double e = (atanhi[id] - hi) + x;
  const double r = hi + (e - (x * (s1 + s2) - atanlo[id]));
  return neg ? -r : r;
}

}  // namespace ef
