#include "vsk981/setup/ranmar_orbit.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "vsk981/setup/ranmar.h"

namespace vsk {

namespace {

constexpr int kLag = 97;    // the long lag: the table's length
constexpr int kShort = 33;  // the short lag
constexpr std::int64_t kCarryMod = 16777213;  // cm, in units of 2^-24
constexpr std::int64_t kCarryStep = 7654321;  // cd
constexpr std::int64_t kCarryStart = 362436;  // c after seeding
constexpr double k24 = 16777216.0;
constexpr std::uint32_t kMask24 = 0xFFFFFF;
// Lag index and carry come back together after this many draws.
constexpr std::uint64_t kCycle = std::uint64_t(kLag) * kCarryMod;
// Baby steps and giant steps of the search over the kOrbitDraws / kCycle cycles.
constexpr std::uint64_t kSteps = std::uint64_t(1) << 13;
static_assert(kSteps * kSteps * kCycle == kOrbitDraws);

// --- The table's values: polynomials modulo Q(x) = x^97 + x^64 - 1 with
// coefficients modulo 2^32 (the table keeps them modulo 2^24). x^97 = 1 - x^64
// is the recurrence y(s + 97) = y(s) - y(s + 64); with x^m = sum c_i x^i,
// y(m - 96) = sum c_i y(i - 96), so x^m applied to the seeded window gives
// the value of draw m - 96.
using Poly = std::array<std::uint32_t, kLag>;

Poly mul(const Poly& a, const Poly& b) {
  std::array<std::uint32_t, 2 * kLag - 1> p{};
  for (int i = 0; i < kLag; ++i) {
    if (a[i] == 0) continue;
    for (int j = 0; j < kLag; ++j) p[i + j] += a[i] * b[j];
  }
  for (int d = 2 * kLag - 2; d >= kLag; --d) {  // x^d = x^(d-97) - x^(d-33)
    p[d - kLag] += p[d];
    p[d - kShort] -= p[d];
  }
  Poly r;
  std::copy_n(p.begin(), kLag, r.begin());
  return r;
}

void times_x(Poly& a) {
  const std::uint32_t top = a[kLag - 1];
  for (int i = kLag - 1; i > 0; --i) a[i] = a[i - 1];
  a[0] = top;
  a[kLag - kShort] -= top;
}

Poly power_of_x(std::uint64_t n) {
  Poly r{}, b{};
  r[0] = 1;
  b[1] = 1;
  for (; n != 0; n >>= 1) {
    if (n & 1) r = mul(r, b);
    if (n > 1) b = mul(b, b);
  }
  return r;
}

// Table position 1..97 of draw t (value t sits at 1 - t modulo 97), for
// t = n - 96 + j given n modulo 97.
int position(std::uint64_t n_mod, int j) {
  const int t = static_cast<int>((n_mod + static_cast<std::uint64_t>(j) + 1) % kLag);  // -96 = 1 (mod 97)
  const int p = ((1 - t) % kLag + kLag) % kLag;
  return p == 0 ? kLag : p;
}

// The seeded window y(-96) .. y(0) in units of 2^-24: y(1 - p) is u(p).
std::array<std::uint32_t, kLag> seeded_window(std::int32_t seed) {
  rs::Raset1 g;
  rmarin(seed, g);
  std::array<std::uint32_t, kLag> w{};
  for (int i = 0; i < kLag; ++i) w[i] = static_cast<std::uint32_t>(g.u(kLag - i) * k24);
  return w;
}

// The table after n draws from the window w, position by position, in units of 2^-24.
std::array<std::uint32_t, kLag + 1> table_after(const std::array<std::uint32_t, kLag>& w, std::uint64_t n) {
  std::array<std::uint32_t, kLag + 1> u{};
  Poly c = power_of_x(n);
  const std::uint64_t n_mod = n % kLag;
  for (int j = 0; j < kLag; ++j) {
    std::uint32_t v = 0;
    for (int i = 0; i < kLag; ++i) v += c[i] * w[i];
    u[position(n_mod, j)] = v & kMask24;
    times_x(c);
  }
  return u;
}

std::int64_t mod_inverse(std::int64_t a, std::int64_t m) {
  std::int64_t t = 0, nt = 1, r = m, nr = a % m;
  while (nr != 0) {
    const std::int64_t q = r / nr;
    t = std::exchange(nt, t - q * nt);
    r = std::exchange(nr, r - q * nr);
  }
  return t < 0 ? t + m : t;
}

// --- The low bits: polynomials over GF(2) modulo x^97 + x^64 + 1, bits 0..63
// in lo and 64..96 in hi.
struct Bits {
  std::uint64_t lo = 0, hi = 0;
  bool operator==(const Bits&) const = default;
  bool operator<(const Bits& o) const { return hi != o.hi ? hi < o.hi : lo < o.lo; }
  Bits& operator^=(const Bits& o) {
    lo ^= o.lo;
    hi ^= o.hi;
    return *this;
  }
  bool bit(int i) const { return ((i < 64 ? lo >> i : hi >> (i - 64)) & 1) != 0; }
  void flip(int i) { (i < 64 ? lo : hi) ^= std::uint64_t(1) << (i < 64 ? i : i - 64); }
};

Bits times_x(Bits a) {
  Bits r{a.lo << 1, (a.hi << 1) | (a.lo >> 63)};
  if ((r.hi >> 33) != 0) {  // x^97 = x^64 + 1
    r.hi ^= std::uint64_t(1) << 33;
    r.hi ^= 1;
    r.lo ^= 1;
  }
  return r;
}

// a times x^4: the four bits pushed beyond x^96 come back as x^64 + 1 times
// their power below.
Bits times_x4(const Bits& a) {
  Bits r{a.lo << 4, (a.hi << 4) | (a.lo >> 60)};
  const std::uint64_t over = r.hi >> 33;
  r.hi &= (std::uint64_t(1) << 33) - 1;
  r.hi ^= over;
  r.lo ^= over;
  return r;
}

// a times b, four bits of b at a time.
Bits mul(const Bits& a, const Bits& b) {
  Bits t[16];  // a times each polynomial of degree below 4
  t[1] = a;
  for (int k = 2; k < 16; k += 2) {
    t[k] = times_x(t[k / 2]);
    t[k + 1] = t[k];
    t[k + 1] ^= a;
  }
  // Bits i to i + 3 of b.
  auto nibble = [&b](int i) {
    const std::uint64_t v = i >= 64 ? b.hi >> (i - 64) : (b.lo >> i) | (i > 60 ? b.hi << (64 - i) : 0);
    return static_cast<int>(v & 15);
  };
  Bits acc = t[b.bit(96) ? 1 : 0];
  for (int i = 92; i >= 0; i -= 4) {  // bit 96 alone, then four bits at a time from the top
    acc = times_x4(acc);
    acc ^= t[nibble(i)];
  }
  return acc;
}

Bits power(Bits b, std::uint64_t n) {
  Bits r;
  r.lo = 1;
  for (; n != 0; n >>= 1) {
    if (n & 1) r = mul(r, b);
    if (n > 1) b = mul(b, b);
  }
  return r;
}

// x^n modulo x^97 + x^64 + 1 from the low bits of the table after n draws
// (n known modulo 97, which fixes the positions): the low bits of the window
// are the Hankel matrix of the seeded sequence applied to x^n. False when the
// seeded low bits are all 0 (the matrix is then 0).
bool low_bits_power(const std::array<std::uint32_t, kLag>& w, const rs::Raset1& g, std::uint64_t n_mod,
                    Bits& z) {
  std::array<bool, 2 * kLag - 1> s{};  // low bits of y(m - 96), m = 0..192
  for (int m = 0; m < kLag; ++m) s[m] = (w[m] & 1) != 0;
  for (int m = kLag; m < 2 * kLag - 1; ++m) s[m] = s[m - kLag] != s[m - kShort];
  std::array<Bits, kLag> row;
  std::array<bool, kLag> rhs;
  for (int j = 0; j < kLag; ++j) {
    row[j] = Bits{};
    for (int i = 0; i < kLag; ++i)
      if (s[i + j]) row[j].flip(i);
    rhs[j] = (static_cast<std::uint32_t>(g.u(position(n_mod, j)) * k24) & 1) != 0;
  }
  for (int col = 0; col < kLag; ++col) {
    int p = col;
    while (p < kLag && !row[p].bit(col)) ++p;
    if (p == kLag) return false;
    std::swap(row[p], row[col]);
    std::swap(rhs[p], rhs[col]);
    for (int r = 0; r < kLag; ++r)
      if (r != col && row[r].bit(col)) {
        row[r] ^= row[col];
        rhs[r] = rhs[r] != rhs[col];
      }
  }
  z = Bits{};
  for (int i = 0; i < kLag; ++i)
    if (rhs[i]) z.flip(i);
  return true;
}

}  // namespace

rs::Raset1 ranmar_jump(std::int32_t seed, std::uint64_t n) {
  rs::Raset1 g;
  rmarin(seed, g);
  const auto u = table_after(seeded_window(seed), n);
  for (int p = 1; p <= kLag; ++p) g.u(p) = u[p] / k24;
  g.i97 = kLag - static_cast<int>(n % kLag);
  g.j97 = ((g.i97 - 1 - (kLag - kShort)) % kLag + kLag) % kLag + 1;
  const std::int64_t step = static_cast<std::int64_t>(n % kCarryMod) * kCarryStep % kCarryMod;
  g.c = static_cast<double>(((kCarryStart - step) % kCarryMod + kCarryMod) % kCarryMod) / k24;
  return g;
}

bool ranmar_draws(std::int32_t seed, const rs::Raset1& g, std::uint64_t& n) {
  // The lag indices step together, 64 apart.
  if (((g.i97 - g.j97 - (kLag - kShort)) % kLag + kLag) % kLag != 0) return false;
  const std::int64_t c = static_cast<std::int64_t>(g.c * k24);
  if (c < 0 || c >= kCarryMod) return false;
  // n modulo 97 from the lag index, modulo 16777213 from the carry, and so
  // modulo their product.
  const std::uint64_t a = static_cast<std::uint64_t>((kLag - g.i97) % kLag);
  const std::int64_t b = ((kCarryStart - c) % kCarryMod + kCarryMod) % kCarryMod *
                         mod_inverse(kCarryStep, kCarryMod) % kCarryMod;
  const std::int64_t k97 = ((b - static_cast<std::int64_t>(a)) % kCarryMod + kCarryMod) % kCarryMod *
                           mod_inverse(kLag, kCarryMod) % kCarryMod;
  const std::uint64_t n0 = a + std::uint64_t(kLag) * static_cast<std::uint64_t>(k97);

  const auto w = seeded_window(seed);
  auto matches = [&](std::uint64_t m) {
    const auto u = table_after(w, m);
    for (int p = 1; p <= kLag; ++p)
      if (static_cast<double>(u[p]) != g.u(p) * k24) return false;
    return true;
  };
  Bits z;
  if (!low_bits_power(w, g, a, z)) {
    // A seeding whose low bits are all 0 (none is known) keeps them so: the
    // low bits tell nothing, and only the first cycle is tried.
    n = n0;
    return matches(n0);
  }
  // x^n = x^n0 (x^cycle)^k: k by baby steps and giant steps.
  Bits x, x_inv;
  x.lo = 2;
  x_inv.hi = std::uint64_t(1) << 32;  // x^-1 = x^96 + x^63
  x_inv.lo = std::uint64_t(1) << 63;
  const Bits h = power(x, kCycle);
  std::vector<std::pair<Bits, std::uint32_t>> baby(kSteps);
  Bits cur;
  cur.lo = 1;
  for (std::uint32_t j = 0; j < kSteps; ++j) {
    baby[j] = {cur, j};
    cur = mul(cur, h);
  }
  std::sort(baby.begin(), baby.end());
  const Bits giant = power(x_inv, kCycle * kSteps);
  cur = mul(z, power(x_inv, n0));
  for (std::uint64_t i = 0; i < kSteps; ++i) {
    auto it = std::lower_bound(baby.begin(), baby.end(), std::pair<Bits, std::uint32_t>{cur, 0});
    if (it != baby.end() && it->first == cur) {
      n = n0 + (i * kSteps + it->second) * kCycle;
      return matches(n);
    }
    cur = mul(cur, giant);
  }
  return false;
}

}  // namespace vsk
