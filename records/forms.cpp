// Number forms: integers, fixed and exponent forms of reals, texts, the
// free-form console fields, and the conversion of input fields.
//
// Real digits come from std::to_chars with an explicit precision, which is
// the correctly rounded decimal expansion of the exact binary value (the
// same digits as printf's %.*e / %.*f), for any number of digits.
#include "records/forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/fpmode.h"

namespace rec::forms {
namespace {

void stars(char* p, int w) { std::memset(p, '*', static_cast<std::size_t>(w)); }

// Right-aligns n characters of s in a field of w (n <= w).
void right(char* p, int w, const char* s, int n) {
  std::memset(p, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(p + (w - n), s, static_cast<std::size_t>(n));
}

// NaN and infinities (results of a failed computation): their name
// right-aligned, asterisks when it does not fit.
bool put_special(char* p, double v, int w) {
  if (std::isfinite(v)) return false;
  const char* s = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
  int n = static_cast<int>(std::strlen(s));
  if (n > w) stars(p, w);
  else right(p, w, s, n);
  return true;
}

// Digits and decimal exponent of |v| rounded to d significant digits:
// |v| = 0.d1d2...dd x 10^e10. For zero the digits are zeros and e10 is 0.
// Under denormals-are-zero a denormal compares equal to zero and is zero here.
int sig_digits(double v, int d, char* dig) {
  if (v == 0) {
    std::memset(dig, '0', static_cast<std::size_t>(d));
    return 0;
  }
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, d - 1);
  // buf holds D[.DDD]e(+|-)XX[X]
  dig[0] = buf[0];
  if (d > 1) std::memcpy(dig + 1, buf + 2, static_cast<std::size_t>(d - 1));
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
  int x = 0;
  std::from_chars(e + 2, r.ptr, x);
  if (e[1] == '-') x = -x;
  return x + 1;
}

void put_exp_digits(char*& q, int e10, char letter, int two_digit_width) {
  int a = e10 < 0 ? -e10 : e10;
  if (a <= 99 && two_digit_width) {
    *q++ = letter;
    *q++ = e10 < 0 ? '-' : '+';
    *q++ = static_cast<char>('0' + a / 10);
    *q++ = static_cast<char>('0' + a % 10);
  } else {
    *q++ = e10 < 0 ? '-' : '+';
    *q++ = static_cast<char>('0' + a / 100);
    *q++ = static_cast<char>('0' + a / 10 % 10);
    *q++ = static_cast<char>('0' + a % 10);
  }
}

}  // namespace

void put_int(char* p, long v, int w) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  int n = static_cast<int>(r.ptr - buf);
  if (n > w) stars(p, w);
  else right(p, w, buf, n);
}

void put_fixed(char* p, double v, int w, int d) {
  if (put_special(p, v, w)) return;
  // Integer digits beyond the width can never fit: no need to expand them.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double a = std::fabs(v);
  if (a >= 1e300 || (w <= 22 && a >= kPow10[w])) {
    stars(p, w);
    return;
  }
  char buf[640];
  char* s = buf + 1;  // room for the sign in front
  int n;
  bool neg = false;
  if (v == 0) {
    s[0] = '0';
    s[1] = '.';
    std::memset(s + 2, '0', static_cast<std::size_t>(d));
    n = 2 + d;
  } else {
    neg = std::signbit(v);
    auto r = std::to_chars(s, buf + sizeof buf - 1, std::fabs(v), std::chars_format::fixed, d);
    n = static_cast<int>(r.ptr - s);
    if (d == 0) s[n++] = '.';
  }
  // A magnitude below 1 keeps its 0 before the point only when there is room.
  if (s[0] == '0' && n + (neg ? 1 : 0) > w) {
    ++s;
    --n;
  }
  if (neg) {
    *--s = '-';
    ++n;
  }
  if (n > w) stars(p, w);
  else right(p, w, s, n);
}

void put_exp(char* p, double v, int w, int d, char letter) {
  if (put_special(p, v, w)) return;
  bool neg = v != 0 && std::signbit(v);
  char dig[300];
  int e10 = sig_digits(v, d, dig);
  int core = (neg ? 1 : 0) + 1 + d + 4;  // sign, point, digits, exponent
  if (core > w) {
    stars(p, w);
    return;
  }
  bool zero = core < w;  // the 0 before the point, when there is room
  char* q = p;
  std::memset(q, ' ', static_cast<std::size_t>(w - core - (zero ? 1 : 0)));
  q += w - core - (zero ? 1 : 0);
  if (neg) *q++ = '-';
  if (zero) *q++ = '0';
  *q++ = '.';
  std::memcpy(q, dig, static_cast<std::size_t>(d));
  q += d;
  put_exp_digits(q, e10, letter, 1);
}

void put_text(char* p, std::string_view s, int w) {
  std::size_t n = s.size() < static_cast<std::size_t>(w) ? s.size() : static_cast<std::size_t>(w);
  if (n > 0) std::memcpy(p, s.data(), n);
  std::memset(p + n, ' ', static_cast<std::size_t>(w) - n);
}

void put_free_int(char* p, long v) { put_int(p, v, kFreeIntWidth); }

// Zero and magnitudes that round to [0.1, 10^15) at 15 significant digits:
// fixed form with 15 significant digits, right-aligned in 19 columns, then 5
// blanks (zero as 0. and 14 zeros). Others: d.ddddddddddddddde+xxx.
void put_free_real(char* p, double v) {
  constexpr int w = kFreeRealWidth;
  if (put_special(p, v, w)) return;
  char buf[64];
  if (v == 0) {
    std::memcpy(buf, "0.00000000000000", 16);
    right(p, w - 5, buf, 16);
    std::memset(p + w - 5, ' ', 5);
    return;
  }
  char dig[16];
  int e10 = sig_digits(v, 15, dig);
  bool neg = std::signbit(v);
  char* s = buf + 1;
  if (e10 >= 0 && e10 <= 15) {
    auto r = std::to_chars(s, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 15 - e10);
    int n = static_cast<int>(r.ptr - s);
    if (e10 == 15) s[n++] = '.';
    if (neg) {
      *--s = '-';
      ++n;
    }
    right(p, w - 5, s, n);
    std::memset(p + w - 5, ' ', 5);
    return;
  }
  auto r = std::to_chars(s, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 15);
  char* e = static_cast<char*>(std::memchr(s, 'e', static_cast<std::size_t>(r.ptr - s)));
  int x = 0;
  std::from_chars(e + 2, r.ptr, x);
  if (e[1] == '-') x = -x;
  char* q = e;
  *q++ = 'E';
  put_exp_digits(q, x, 'E', 0);
  int n = static_cast<int>(q - s);
  if (neg) {
    *--s = '-';
    ++n;
  }
  right(p, w, s, n);
}

bool read_int(std::string_view field, std::int64_t& v) {
  // Beyond any 4-byte integer; the caller's variable decides what fits.
  constexpr std::int64_t kLimit = 4294967296;
  std::size_t i = 0, n = field.size();
  auto skip = [&] {
    while (i < n && field[i] == ' ') ++i;
  };
  skip();
  bool neg = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) {
    neg = field[i] == '-';
    ++i;
    skip();
    if (i == n) return false;  // a sign alone
  }
  std::int64_t x = 0;
  for (; i < n; ++i) {
    char c = field[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    const int d = c - '0';
    if (x > (kLimit - d) / 10) return false;  // x * 10 + d would exceed the limit
    x = x * 10 + d;
  }
  v = neg ? -x : x;
  return true;
}

bool read_real(std::string_view field, int d, double& v) {
  // The field without its blanks.
  thread_local std::string t;
  t.clear();
  for (char c : field)
    if (c != ' ') t += c;
  if (t.empty()) {
    v = 0;
    return true;
  }
  std::size_t i = 0, n = t.size();
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
  std::size_t m0 = i;
  int ndig = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (t[i] >= '0' && t[i] <= '9') ++ndig;
    else if (t[i] == '.' && !point) point = true;
    else break;
  }
  std::size_t m1 = i;
  if (ndig == 0) return false;
  long ex = 0;
  if (i < n) {
    char c = t[i];
    bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
    if (!letter && c != '+' && c != '-') return false;
    if (letter) ++i;
    bool eneg = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) eneg = t[i++] == '-';
    else if (!letter) return false;
    std::size_t e0 = i;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i)
      if (ex < 100000) ex = ex * 10 + (t[i] - '0');
    if (i != n) return false;
    if (i == e0 && (!letter || t[e0 - 1] == '+' || t[e0 - 1] == '-')) return false;  // a sign needs digits
    if (eneg) ex = -ex;
  }
  if (!point) ex -= d;
  thread_local std::string num;
  num.clear();
  if (neg) num += '-';
  num.append(t, m0, m1 - m0);
  num += 'e';
  num += std::to_string(ex);
  char* end = nullptr;
  double x = std::strtod(num.c_str(), &end);
  if (end != num.c_str() + num.size() || std::isinf(x)) return false;
  // A value below 2^-1022 in magnitude is a zero of its sign where the
  // processor has no denormals-are-zero mode, as that mode makes it.
  v = rec::flushed(x);
  return true;
}

}  // namespace rec::forms
