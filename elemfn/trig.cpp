// The parts of the trigonometric functions that are not inline: the finer
// and the far argument reductions, the tangent, the arc cosine, the cube
// root and the four-lane sine and cosine.
#include "elemfn/trig.h"

#include <cmath>
#include <cstring>

namespace ef {
namespace detail {
namespace {

// The fraction of 2/pi, 32 bits a word, most significant first (1280 bits:
// enough for the largest double, whose reduction skips the first 969).
constexpr std::uint32_t kTwoOverPi[40] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
    0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41,
    0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08,
    0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};

constexpr double kPio2_2 = 0x1.0b4611a6p-34;  // second 33 bits of pi/2
constexpr double kPio2_2t = 0x1.3198a2e037073p-69;  // pi/2 - kPio2_1 - kPio2_2
constexpr double kPio2_3 = 0x1.3198a2ep-69;  // third 33 bits
constexpr double kPio2_3t = 0x1.b839a252049c1p-104;  // the rest
constexpr double kPio2Hi = 0x1.921fb54442d18p+0;  // pi/2 rounded
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;  // pi/2 - kPio2Hi

// 2^-k for 0 <= k < 1022, exactly.
double pow2_neg(int k) { return from_bits(static_cast<std::uint64_t>(1023 - k) << 52); }

// Bits [pos, pos + 64) of the number p[0] + p[1]*2^32 + ... + p[7]*2^224.
std::uint64_t bits_at(const std::uint32_t (&p)[8], int pos) {
  auto word = [&](int i) -> std::uint64_t { return i >= 0 && i < 8 ? p[i] : 0; };
  const int w = pos / 32, off = pos % 32;
  const std::uint64_t lo = word(w) | word(w + 1) << 32;
  if (off == 0) return lo;
  return (lo >> off) | (word(w + 2) << (64 - off));
}

// Exact product a*b = hi + lo by Veltkamp's splitting into 26-bit halves
// (no fused multiply-add).
void two_product(double a, double b, double& hi, double& lo) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a, cb = kSplit * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  hi = a * b;
  lo = (((ah * bh - hi) + ah * bl) + al * bh) + al * bl;
}

}  // namespace

void reduce_refine(double fn, int j, double& r, double& w, double& y0) {
  double t = r;
  w = fn * kPio2_2;
  r = t - w;
  w = fn * kPio2_2t - ((t - r) - w);
  y0 = r - w;
  if (j - static_cast<int>((bits(y0) >> 52) & 0x7ff) > 49) {  // good to 118 bits with the third piece
    t = r;
    w = fn * kPio2_3;
    r = t - w;
    w = fn * kPio2_3t - ((t - r) - w);
    y0 = r - w;
  }
}

// |x| = m*2^e with a 53-bit whole number m. Bit i of the fraction of 2/pi
// (worth 2^-i) adds m*2^(e-i) to x*2/pi, a multiple of 4 when i <= e - 2:
// those bits are skipped, and the next 192 bits W give
// x*2/pi = m*W*2^(e-s-192) (mod 4) with an error below 2^(55-192) in the
// fraction, far below what the closest double to a multiple of pi/2 (about
// 2^-61 away in units of pi/2) needs. The product is formed exactly in
// 32-bit words.
int reduce_far(double x, double& y0, double& y1) {
  const std::uint64_t b = bits(x);
  const bool negative = (b >> 63) != 0;
  const int e = static_cast<int>((b >> 52) & 0x7ff) - 1075;
  const std::uint64_t m = (b & 0x000fffffffffffffull) | 0x0010000000000000ull;
  const int s = e > 2 ? e - 2 : 0;

  std::uint32_t w[6];  // the window, most significant word first
  const int k0 = s / 32, sh = s % 32;
  for (int i = 0; i < 6; ++i)
    w[i] = sh == 0 ? kTwoOverPi[k0 + i] : (kTwoOverPi[k0 + i] << sh) | (kTwoOverPi[k0 + i + 1] >> (32 - sh));

  std::uint32_t p[8] = {};  // m*W, least significant word first
  const std::uint64_t ml = m & 0xffffffffull, mh = m >> 32;
  std::uint64_t carry = 0;
  for (int k = 0; k < 6; ++k) {
    const std::uint64_t t = w[5 - k] * ml + p[k] + carry;
    p[k] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  p[6] = static_cast<std::uint32_t>(carry);
  carry = 0;
  for (int k = 0; k < 6; ++k) {
    const std::uint64_t t = w[5 - k] * mh + p[k + 1] + carry;
    p[k + 1] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  p[7] = static_cast<std::uint32_t>(carry);

  // The binary point of m*W sits q bits from its bottom.
  const int q = 192 + s - e;
  int n = static_cast<int>(bits_at(p, q) & 3);
  std::uint64_t f1 = bits_at(p, q - 64), f2 = bits_at(p, q - 128);  // the fraction, 128 bits
  bool flip = false;
  if (f1 >> 63) {  // fraction >= 1/2: round n up, the fraction becomes -(1 - fraction)
    n += 1;
    flip = true;
    f2 = ~f2 + 1;
    f1 = ~f1 + (f2 == 0 ? 1 : 0);
  }
  int scale = 0;
  if (f1 == 0) {  // not reached by any double; kept for a defined result
    f1 = f2;
    f2 = 0;
    scale = 64;
  }
  const int lz = std::countl_zero(f1);
  const std::uint64_t hi = lz == 0 ? f1 : (f1 << lz) | (f2 >> (64 - lz));
  const std::uint64_t lo = f2 << lz;
  // The fraction (units of pi/2) as fh + fl, 106 bits, and times pi/2.
  const double fh = static_cast<double>(hi >> 11) * pow2_neg(53 + lz + scale);
  const double fl = static_cast<double>(((hi << 53) | (lo >> 11)) >> 11) * pow2_neg(106 + lz + scale);
  double ph, pl;
  two_product(fh, kPio2Hi, ph, pl);
  const double t = pl + (fh * kPio2Lo + fl * kPio2Hi);
  y0 = ph + t;
  y1 = t - (y0 - ph);
  if (flip != negative) {
    y0 = -y0;
    y1 = -y1;
  }
  return (negative ? -n : n) & 3;
}

double sin_far(double x) {
  if (high_abs(x) >= 0x7ff00000u) return invalid(x);
  double y0, y1;
  const int n = reduce_far(x, y0, y1);
  const double v = (n & 1) ? cos_kernel(y0, y1) : sin_kernel(y0, y1);
  return (n & 2) ? -v : v;
}

double cos_far(double x) {
  if (high_abs(x) >= 0x7ff00000u) return invalid(x);
  double y0, y1;
  const int n = reduce_far(x, y0, y1);
  const double v = (n & 1) ? sin_kernel(y0, y1) : cos_kernel(y0, y1);
  return ((n + 1) & 2) ? -v : v;
}

void sincos_far(double x, double& s, double& c) {
  if (high_abs(x) >= 0x7ff00000u) {
    s = c = invalid(x);
    return;
  }
  double y0, y1;
  const int n = reduce_far(x, y0, y1);
  const double sk = sin_kernel(y0, y1), ck = cos_kernel(y0, y1);
  const double sv = (n & 1) ? ck : sk, cv = (n & 1) ? sk : ck;
  s = (n & 2) ? -sv : sv;
  c = ((n + 1) & 2) ? -cv : cv;
}

namespace {

// tan(x + y) for |x + y| <= ~pi/4 (iy = 1), or -1/tan(x + y) (iy = -1). Above
// 0.6744 the argument becomes pi/4 - x, where tan has a shallower series.
double tan_kernel(double x, double y, int iy) {
  constexpr double T[] = {0x1.5555555555563p-2,  0x1.111111110fe7ap-3, 0x1.ba1ba1bb341fep-5,
                          0x1.664f48406d637p-6,  0x1.226e3e96e8493p-7, 0x1.d6d22c9560328p-9,
                          0x1.7dbc8fee08315p-10, 0x1.344d8f2f26501p-11, 0x1.026f71a8d1068p-12,
                          0x1.47e88a03792a6p-14, 0x1.2b80f32f0a7e9p-14, -0x1.375cbdb605373p-16,
                          0x1.b2a7074bf7ad4p-16};
  constexpr double kPio4 = 0x1.921fb54442d18p-1, kPio4Lo = 0x1.1a62633145c07p-55;
  const std::uint32_t hx = static_cast<std::uint32_t>(bits(x) >> 32);
  const std::uint32_t ix = hx & 0x7fffffffu;
  const bool big = ix >= 0x3fe59428u;  // |x| >= 0.6744
  if (big) {
    if (hx >> 31) {
      x = -x;
      y = -y;
    }
    x = (kPio4 - x) + (kPio4Lo - y);
    y = 0.0;
  }
  const double z = x * x;
  double w = z * z;
  // tan x = x + T0*x^3 + ... split into odd and even powers of w = x^4.
  double r = T[1] + w * (T[3] + w * (T[5] + w * (T[7] + w * (T[9] + w * T[11]))));
  double v = z * (T[2] + w * (T[4] + w * (T[6] + w * (T[8] + w * (T[10] + w * T[12])))));
  double s = z * x;
  r = y + z * (s * (r + v) + y);
  r += T[0] * s;
  w = x + r;
  if (big) {
    v = static_cast<double>(iy);
    const double sign = (hx >> 31) ? -1.0 : 1.0;
    return sign * (v - 2.0 * (x - (w * w / (w + v) - r)));
  }
  if (iy == 1) return w;
  // -1/(x + r) to full accuracy: with the high parts z of w and t of -1/w,
  // -1/w = t + a*(1 + t*z + t*v) where v = r - (z - x).
  const double zh = from_bits(bits(w) & 0xffffffff00000000ull);
  v = r - (zh - x);
  const double a = -1.0 / w;
  const double t = from_bits(bits(a) & 0xffffffff00000000ull);
  s = 1.0 + t * zh;
  return t + a * (s + t * v);
}

}  // namespace
}  // namespace detail

double tan(double x) {
  const std::uint32_t ix = detail::high_abs(x);
  if (ix < detail::kTinyEnd) return x;
  if (ix <= 0x3fe921fbu) return detail::tan_kernel(x, 0.0, 1);  // |x| <= pi/4
  if (ix >= 0x7ff00000u) return detail::invalid(x);
  double y0, y1;
  const int n = ix < detail::kMediumEnd ? detail::reduce_medium(x, ix, y0, y1) : detail::reduce_far(x, y0, y1);
  return detail::tan_kernel(y0, y1, 1 - ((n & 1) << 1));
}

// acos x = pi/2 - asin x near 0 (|x| < 1/2), and 2*asin(sqrt((1 - |x|)/2))
// beyond (pi minus that for negative x), with asin t = t + t^3*R(t^2), R a
// rational minimax form. The leading subtraction is kept exact, so that
// only the last addition rounds at the scale of the result.
double acos(double x) {
  constexpr double kPi = 0x1.921fb54442d18p+1, kPio2Hi = 0x1.921fb54442d18p+0, kPio2Lo = 0x1.1a62633145c07p-54;
  constexpr double pS0 = 0x1.5555555555555p-3, pS1 = -0x1.4d61203eb6f7dp-2, pS2 = 0x1.9c1550e884455p-3,
                   pS3 = -0x1.48228b5688f3bp-5, pS4 = 0x1.9efe07501b288p-11, pS5 = 0x1.23de10dfdf709p-15;
  constexpr double qS1 = -0x1.33a271c8a2d4bp+1, qS2 = 0x1.02ae59c598ac8p+1, qS3 = -0x1.6066c1b8d0159p-1,
                   qS4 = 0x1.3b8c5b12e9282p-4;
  // Numerator and denominator of R, in powers of z^2 and z^4 (short
  // chains of dependent operations: the division waits for both).
  auto numer = [&](double z, double z2, double z4) {
    return z * ((pS0 + z * pS1) + z2 * (pS2 + z * pS3) + z4 * (pS4 + z * pS5));
  };
  auto denom = [&](double z, double z2, double z4) {
    return (1.0 + z * qS1) + z2 * (qS2 + z * qS3) + z4 * qS4;
  };
  const std::uint64_t b = detail::bits(x);
  const std::uint32_t ix = detail::high_abs(x);
  const bool negative = (b >> 63) != 0;
  if (ix >= 0x3ff00000u) {  // |x| >= 1
    if ((b & 0x7fffffffffffffffull) == 0x3ff0000000000000ull) return negative ? kPi + 2.0 * kPio2Lo : 0.0;
    return detail::invalid(x);  // |x| > 1 or NaN
  }
  if (ix < 0x3fe00000u) {  // |x| < 1/2
    if (ix <= 0x3c600000u) return kPio2Hi + kPio2Lo;  // |x| <= 2^-57
    const double z = x * x, z2 = z * z, z4 = z2 * z2;
    const double r = numer(z, z2, z4) / denom(z, z2, z4);
    // pi/2 - x as hi + e exactly (|x| < pi/2), then the small terms.
    const double hi = kPio2Hi - x;
    const double e = (kPio2Hi - hi) - x;
    return hi + (e + (kPio2Lo - x * r));
  }
  // |x| >= 1/2: acos |x| = 2*asin(s), s = sqrt(z), z = (1 - |x|)/2. Here R
  // is a tenth of the result and wants its last bits: nested forms.
  const double z = (1.0 - (negative ? -x : x)) * 0.5;
  const double s = std::sqrt(z);
  const double p = z * (pS0 + z * (pS1 + z * (pS2 + z * (pS3 + z * (pS4 + z * pS5)))));
  const double q = 1.0 + z * (qS1 + z * (qS2 + z * (qS3 + z * qS4)));
  if (negative) {
    // x <= -1/2: pi - 2*s as hi + e exactly (2*s <= 1 < pi), then the small
    // terms; the rounding of s counts an eighth of an ulp of the result at
    // most, and R divides while the square root is formed.
    const double r = p / q;
    const double hi = kPi - 2.0 * s;
    const double e = (kPi - hi) - 2.0 * s;
    return hi + (e + 2.0 * (kPio2Lo - s * r));
  }
  // x >= 1/2: the result is near 2*s, whose rounding matters in full: s as
  // df (its high 32 bits, df*df exact) + c, c = (z - df*df)/(s + df), so
  // that asin s = df + w, w = s*p/q + c, taken over one division.
  const double df = detail::from_bits(detail::bits(s) & 0xffffffff00000000ull);
  const double sd = s + df;
  const double w = (p * s * sd + (z - df * df) * q) / (q * sd);
  return 2.0 * (df + w);
}

// A first guess good to 5 bits from the exponent divided by 3, a polynomial
// in r = t^3/x to 23 bits, rounded away from zero to 23 bits so that t*t is
// exact, and one Newton step to 53 bits (error below 0.667 ulp).
double cbrt(double x) {
  constexpr std::uint32_t B1 = 715094163;  // (1023 - 1023/3 - 0.03306235651)*2^20
  constexpr double P0 = 0x1.e03e60f61e692p+0, P1 = -0x1.e28e092f0242p+0, P2 = 0x1.9f1604a49d6c2p+0,
                   P3 = -0x1.844cbbee751d9p-1, P4 = 0x1.2b000d4e4edd7p-3;
  const std::uint64_t b = detail::bits(x);
  const std::uint32_t ix = detail::high_abs(x);
  const std::uint64_t sign = b & 0x8000000000000000ull;
  if (ix >= 0x7ff00000u) return x != x ? detail::invalid(x) : x;  // +-infinity stays
  if (ix < 0x00100000u) {
    const std::uint64_t m = b & 0x000fffffffffffffull;
    if (m == 0) return x;  // +-0
    // A denormal m*2^-1074 has the root cbrt(m)*2^-358; m is taken as a
    // whole number, so that no arithmetic sees the denormal itself.
    const double r = cbrt(static_cast<double>(m)) * detail::from_bits(static_cast<std::uint64_t>(1023 - 358) << 52);
    return detail::from_bits(detail::bits(r) | sign);
  }
  double t = detail::from_bits(sign | static_cast<std::uint64_t>(ix / 3 + B1) << 32);
  double r = (t * t) * (t / x);
  t = t * ((P0 + r * (P1 + r * P2)) + ((r * r) * r) * (P3 + r * P4));
  t = detail::from_bits((detail::bits(t) + 0x80000000ull) & 0xffffffffc0000000ull);
  const double s = t * t;  // exact
  r = x / s;
  const double w = t + t;
  r = (r - t) / (w + r);
  return t + t * r;
}

// Two lanes at a time in GCC's and Clang's vector extensions: plain per-lane
// IEEE operations, one SSE2 instruction each on x86-64.
namespace {
typedef double V2d __attribute__((vector_size(16)));
typedef std::uint64_t V2u __attribute__((vector_size(16)));
typedef std::int64_t V2i __attribute__((vector_size(16)));

const double kTinyBound = detail::from_bits(static_cast<std::uint64_t>(detail::kTinyEnd) << 32);
const double kMediumBound = detail::from_bits(static_cast<std::uint64_t>(detail::kMediumEnd) << 32);

inline void sincos2(const double* x, double* s, double* c) {
  V2d xv;
  std::memcpy(&xv, x, sizeof xv);
  const V2d ax = (V2d)((V2u)xv & 0x7fffffffffffffffull);
  // The reduction of reduce_medium, operation for operation.
  const V2d t = xv * detail::kInvPio2 + detail::kShift;
  const V2u tb = (V2u)t;
  const V2d fn = t - detail::kShift;
  const V2d r = xv - fn * detail::kPio2_1;
  const V2d w = fn * detail::kPio2_1t;
  const V2d y0 = r - w;
  // The lanes sincos() takes another way, found by comparisons of doubles
  // (two SSE2 instructions, where 64-bit integer comparisons are not):
  // |x| < 2^-27; |x| >= 2^20*pi/2 or not a number; and the exponent of y0
  // more than 16 below that of x, i.e. |y0| < 2^(exponent of x - 16).
  const V2d x_pow2 = (V2d)((V2u)xv & 0x7ff0000000000000ull);
  const V2d ay0 = (V2d)((V2u)y0 & 0x7fffffffffffffffull);
  const V2i own_lane = (ax < kTinyBound) | ~(ax < kMediumBound) | (ay0 < x_pow2 * 0x1p-16);
  const V2d y1 = (r - y0) - w;
  const V2u sk = (V2u)detail::sin_kernel(y0, y1), ck = (V2u)detail::cos_kernel(y0, y1);
  const V2u swap = -(tb & 1);  // all ones where n is odd
  const V2u sv = (swap & ck) | (~swap & sk);
  const V2u cv = (swap & sk) | (~swap & ck);
  const V2u sb = sv ^ ((tb & 2) << 62);
  const V2u cb = cv ^ (((tb + 1) & 2) << 62);
  std::memcpy(s, &sb, sizeof sb);
  std::memcpy(c, &cb, sizeof cb);
  for (int k = 0; k < 2; ++k)
    if (own_lane[k]) ef::sincos(xv[k], s[k], c[k]);
}
}  // namespace

void sincos4(const double* x, double* s, double* c) {
  sincos2(x, s, c);
  sincos2(x + 2, s + 2, c + 2);
}

void sincos_n(const double* x, double* s, double* c, int n) {
  int i = 0;
  for (; i + 2 <= n; i += 2) sincos2(x + i, s + i, c + i);
  for (; i < n; ++i) ef::sincos(x[i], s[i], c[i]);
}

}  // namespace ef
