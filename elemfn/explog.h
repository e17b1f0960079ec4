// exp, log and pow of the program's own (namespace ef), with a form of exp
// for several arguments at once that gives exactly the digits of the single
// one. Plain double arithmetic in a fixed order, and bit operations on the
// representation; the tables come from tools/make_elemfn_tables.py.
//
// exp: exp(x) = 2^(k/128) exp(r) with k = round(128 x/ln2) and
// |r| <= ln2/256; 2^(k/128) from a table of 128 values and their tails, exp(r)
// by a polynomial. Largest error about 0.51 ulp.
// log: log(x) = k ln2 + log(c) + log1p(z/c - 1) with x = 2^k z and c from a
// table of 128 short numbers 1/c, so that z/c - 1 is formed exactly; the sum
// is carried with a tail of about 2^-68 relative error. Largest error about
// 0.51 ulp; log is exact at 1 and the sum near 1 keeps its relative error.
// pow: x^y = exp(y log x) with log x and the product as pairs of doubles
// (head and tail). Largest error about 0.52 ulp; exact powers of two (and any
// result that is a double) come out exactly.
//
// Results below 2^-1022 in magnitude are the denormal values (rounded once)
// when the processor keeps them, and 0 in the programs' flush-to-zero mode
// (and always on a processor without that mode, as the programs need it);
// denormal arguments are read from their bits, so they count as their value
// in either mode. Special values follow the C standard: exp(-inf) = 0,
// exp(+inf) = inf, log(0) = -inf, log(x < 0) = NaN, pow(x, 0) = 1,
// pow(1, y) = 1, pow(x < 0, y) = NaN unless y is an integer (then its sign
// is that of x^y), and NaN gives NaN. No floating-point exception flag or
// errno is promised.
//
// log and pow are inlined into every caller (the compiler would call them
// from the inner loops of the site list's deviates and the scattering angle
// otherwise; inlined, a crystal run takes 1.6 % fewer instructions).
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "elemfn/explog_tables.h"
#include "records/fpmode.h"

namespace ef {

namespace explog {

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double from_bits(std::uint64_t u) { return std::bit_cast<double>(u); }
// Sign and exponent field.
inline std::uint32_t top12(double x) { return static_cast<std::uint32_t>(bits(x) >> 52); }

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Adding and subtracting it rounds to an integer (in the low bits of the sum).
inline constexpr double kShift = 0x1.8p52;
// pow's sign of a negative base with an odd exponent, added to k.
inline constexpr std::uint64_t kSignBias = 0x800ULL << kExpBits;

// Exponent fields of 2^-54, 512 and 1024: below 2^-54 exp(x) rounds to 1;
// from 512 on, 2^(k/128) may leave the range of doubles.
inline constexpr std::uint32_t kTopTiny = 0x3c9, kTopBig = 0x408, kTopHuge = 0x409;

// 2^(k/128) (1 + tmp) when the scale's exponent (sbits) may have left the
// range: k > 0 scales down by 2^1009 first; k < 0 by 2^-1022, rounding a
// denormal result once, at its own precision.
inline double exp_scaled(double tmp, std::uint64_t sbits, std::uint64_t ki) {
  if ((ki & 0x80000000ULL) == 0) {
    sbits -= 1009ULL << 52;
    const double scale = from_bits(sbits);
    return 0x1p1009 * (scale + scale * tmp);
  }
  sbits += 1022ULL << 52;
  const double scale = from_bits(sbits);
  double y = scale + scale * tmp;
  if (y < 1.0 && y > -1.0) {
    const double one = y < 0.0 ? -1.0 : 1.0;
    double lo = scale - y + scale * tmp;
    const double hi = one + y;
    lo = one - hi + y + lo;
    y = (hi + lo) - one;
    if (y == 0.0) y = from_bits(sbits & 0x8000000000000000ULL);
  }
  // Exact; below 2^-1022 a denormal, which the programs' mode makes 0 (on a
  // processor without that mode, flushed() does).
  return rec::flushed(0x1p-1022 * y);
}

// The common part of exp and pow: exp(x + xtail) (xtail well below
// ulp(x)) for |x| below 1024, with the sign bias of pow; special is true for
// |x| from 512 on.
inline double exp_core(double x, double xtail, std::uint64_t sign_bias, bool special) {
  const double z = kInvLn2N * x;
  double kd = z + kShift;
  const std::uint64_t ki = bits(kd);
  kd -= kShift;
  double r = x - kd * kLn2HiN - kd * kLn2LoN;
  r += xtail;
  const std::uint64_t idx = 2 * (ki % 128);
  const std::uint64_t top = (ki + sign_bias) << (52 - kExpBits);
  const double tail = from_bits(kExpTable[idx]);
  const std::uint64_t sbits = kExpTable[idx + 1] + top;
  const double r2 = r * r;
  const double tmp = tail + r + r2 * (kExpC2 + r * kExpC3) + r2 * r2 * (kExpC4 + r * kExpC5);
  if (special) [[unlikely]]
    return exp_scaled(tmp, sbits, ki);
  const double scale = from_bits(sbits);
  return scale + scale * tmp;
}

// Normal form of a positive denormal x from its bits: the exponent field
// below 1 (wrapping in the unsigned word), as log_core expects.
inline std::uint64_t normalise_denormal(std::uint64_t ix) {
  const int shift = std::countl_zero(ix) - 11;  // leading bit to position 52
  return (ix << shift) - (static_cast<std::uint64_t>(shift) << 52);
}

// log(x) of the bits ix of a positive finite x (a denormal one normalised):
// returns the head, tail receives the rest (|tail| <= ulp(head)/2, the pair
// within about 2^-68 of log x relative).
inline double log_core(std::uint64_t ix, double& tail) {
  const std::uint64_t tmp = ix - kLogOff;
  const int i = static_cast<int>((tmp >> (52 - 7)) % 128);
  const double kd = static_cast<double>(static_cast<std::int64_t>(tmp) >> 52);
  const std::uint64_t iz = ix - (tmp & (0xfffULL << 52));
  const double z = from_bits(iz);
  const LogEntry& e = kLogTable[i];

  // r = z invc - 1 exactly, as rhi + rlo: z split into its leading 21 bits
  // and the rest, so that both products and rhi^2 are exact.
  const double zhi = from_bits((iz + (1ULL << 31)) & (~0ULL << 32));
  const double zlo = z - zhi;
  const double rhi = zhi * e.invc - 1.0;
  const double rlo = zlo * e.invc;
  const double r = rhi + rlo;

  // k ln2 + log(c) + r, with k ln2hi + logc exact.
  const double t1 = kd * kLn2Hi + e.logc;
  const double t2 = t1 + r;
  const double lo1 = kd * kLn2Lo + e.logctail;
  const double lo2 = t1 - t2 + r;

  // ... - r^2/2 with its rounding error, then the rest of log1p(r).
  const double ar = -0.5 * r;
  const double ar2 = r * ar;
  const double ar3 = r * ar2;
  const double arhi = -0.5 * rhi;
  const double arhi2 = rhi * arhi;
  const double hi = t2 + arhi2;
  const double lo3 = rlo * (ar + arhi);
  const double lo4 = t2 - hi + arhi2;
  const double p = ar3 * (kLogA1 + r * kLogA2 + ar2 * (kLogA3 + r * kLogA4 + ar2 * (kLogA5 + r * kLogA6)));
  const double lo = lo1 + lo2 + lo3 + lo4 + p;
  const double y = hi + lo;
  tail = hi - y + lo;
  return y;
}

// The integer kind of y from its bits: 0 not an integer, 1 odd, 2 even.
inline int integer_kind(std::uint64_t iy) {
  const int e = static_cast<int>(iy >> 52 & 0x7ff);
  if (e < 0x3ff) return 0;
  if (e > 0x3ff + 52) return 2;
  if (iy & ((1ULL << (0x3ff + 52 - e)) - 1)) return 0;
  if (iy & (1ULL << (0x3ff + 52 - e))) return 1;
  return 2;
}

// True for 0, inf and NaN (of either sign).
inline bool zero_inf_nan(std::uint64_t i) { return 2 * i - 1 >= 2 * bits(kInf) - 1; }

}  // namespace explog

// e^x.
inline double exp(double x) {
  using namespace explog;
  const std::uint32_t abstop = top12(x) & 0x7ff;
  bool special = false;
  if (abstop - kTopTiny >= kTopBig - kTopTiny) [[unlikely]] {
    if (abstop - kTopTiny >= 0x80000000u) return 1.0 + x;  // |x| < 2^-54
    if (abstop >= kTopHuge) {                             // |x| >= 1024, inf, NaN
      if (bits(x) == bits(-kInf)) return 0.0;
      if (abstop >= 0x7ff) return 1.0 + x;
      return bits(x) >> 63 ? 0.0 : kInf;
    }
    special = true;
  }
  return exp_core(x, 0.0, 0, special);
}

// exp of n arguments: y[i] = exp(x[i]), with exactly the digits of exp; the
// arguments of the ordinary range go through the kernel side by side. This
// serves throughput (many independent arguments); where each result feeds
// the next step, as in the closest-approach iteration, the single exp of each
// term is quicker, the processor overlapping the terms by itself.
template <int n>
inline void exp_n(const double* x, double* y) {
  using namespace explog;
  bool plain = true;
  for (int i = 0; i < n; ++i) plain &= (top12(x[i]) & 0x7ff) - kTopTiny < kTopBig - kTopTiny;
  if (!plain) [[unlikely]] {
    for (int i = 0; i < n; ++i) y[i] = exp(x[i]);
    return;
  }
  double kd[n], r[n];
  std::uint64_t ki[n];
  for (int i = 0; i < n; ++i) {
    kd[i] = kInvLn2N * x[i] + kShift;
    ki[i] = bits(kd[i]);
    kd[i] -= kShift;
  }
  for (int i = 0; i < n; ++i) r[i] = x[i] - kd[i] * kLn2HiN - kd[i] * kLn2LoN;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t idx = 2 * (ki[i] % 128);
    const double tail = from_bits(kExpTable[idx]);
    const double scale = from_bits(kExpTable[idx + 1] + (ki[i] << (52 - kExpBits)));
    const double r2 = r[i] * r[i];
    const double tmp = tail + r[i] + r2 * (kExpC2 + r[i] * kExpC3) + r2 * r2 * (kExpC4 + r[i] * kExpC5);
    y[i] = scale + scale * tmp;
  }
}

// Natural logarithm.
[[gnu::always_inline]] inline double log(double x) {
  using namespace explog;
  std::uint64_t ix = bits(x);
  const std::uint32_t top = static_cast<std::uint32_t>(ix >> 52);
  if (top - 0x001 >= 0x7ff - 0x001) [[unlikely]] {  // x <= 0, denormal, inf or NaN
    if ((ix << 1) == 0) return -kInf;
    if (ix == bits(kInf)) return x;
    if ((ix << 1) > (bits(kInf) << 1)) return x + x;  // NaN
    if ((top & 0x800) != 0) return kNaN;              // x < 0
    ix = normalise_denormal(ix);
  }
  double lo;
  return log_core(ix, lo);
}

// x^y.
[[gnu::always_inline]] inline double pow(double x, double y) {
  using namespace explog;
  std::uint64_t sign_bias = 0;
  std::uint64_t ix = bits(x);
  const std::uint64_t iy = bits(y);
  std::uint32_t topx = top12(x);
  const std::uint32_t topy = top12(y);
  // Special cases: x not a normal positive number, or |y| below 2^-65, from
  // 2^63 on, or NaN.
  if (topx - 0x001 >= 0x7ff - 0x001 || (topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) [[unlikely]] {
    if (zero_inf_nan(iy)) {
      if (2 * iy == 0) return 1.0;
      if (ix == bits(1.0)) return 1.0;
      if (2 * ix > 2 * bits(kInf) || 2 * iy > 2 * bits(kInf)) return x + y;
      if (2 * ix == 2 * bits(1.0)) return 1.0;
      if ((2 * ix < 2 * bits(1.0)) == !(iy >> 63)) return 0.0;  // |x| < 1, y = inf or |x| > 1, y = -inf
      return y * y;                                             // inf
    }
    if (zero_inf_nan(ix)) {
      // x = 0 or inf: |x|^y is 0 or inf; an odd integer y keeps the sign.
      const bool neg = (ix >> 63) != 0 && integer_kind(iy) == 1;
      const double m = (2 * ix == 0) == ((iy >> 63) != 0) ? kInf : 0.0;
      if (2 * ix > 2 * bits(kInf)) return x + x;  // NaN
      return neg ? -m : m;
    }
    // Here x and y are finite and not 0.
    if (ix >> 63) {
      const int yint = integer_kind(iy);
      if (yint == 0) return kNaN;
      if (yint == 1) sign_bias = kSignBias;
      ix &= 0x7fffffffffffffffULL;
      topx &= 0x7ff;
    }
    if ((topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) {
      // sign_bias is 0 here: y is even.
      if (ix == bits(1.0)) return 1.0;
      if ((topy & 0x7ff) < 0x3be) return ix > bits(1.0) ? 1.0 + y : 1.0 - y;  // |y| < 2^-65
      return (ix > bits(1.0)) == (topy < 0x800) ? kInf : 0.0;
    }
    if (topx == 0) ix = normalise_denormal(ix);
  }

  double lo;
  const double hi = log_core(ix, lo);
  // y log x as ehi + elo: ehi the exact product of the leading 26 bits.
  const double yhi = from_bits(iy & (~0ULL << 27));
  const double ylo = y - yhi;
  const double lhi = from_bits(bits(hi) & (~0ULL << 27));
  const double llo = hi - lhi + lo;
  const double ehi = yhi * lhi;
  const double elo = ylo * lhi + y * llo;

  const std::uint32_t abstop = top12(ehi) & 0x7ff;
  bool special = false;
  if (abstop - kTopTiny >= kTopBig - kTopTiny) [[unlikely]] {
    if (abstop - kTopTiny >= 0x80000000u) {
      const double one = 1.0 + ehi;
      return sign_bias ? -one : one;
    }
    if (abstop >= kTopHuge) {
      const double m = bits(ehi) >> 63 ? 0.0 : kInf;
      return sign_bias ? -m : m;
    }
    special = true;
  }
  return exp_core(ehi, elo, sign_bias, special);
}

}  // namespace ef
