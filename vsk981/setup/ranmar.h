// The random generator of the run: the universal generator of Marsaglia and
// Zaman in its RANMAR form (a lag-97/33 subtractive Fibonacci sequence
// combined with an arithmetic carry sequence), computed in 8-byte reals.
// Every number is a multiple of 2^-24 in [0, 1), so the arithmetic is exact
// and a run drawn in several continued parts draws the sequence of one long
// run. The state is the run-state record raset1.
#pragma once

#include <cstdint>

#include "runstate/runstate.h"

namespace vsk {

// Seeds raset1 from one integer (a new run; a continued run restores the
// state from its rerun file instead).
void rmarin(std::int32_t ijkl);

// The same seeding into the state g (the run state is left alone).
void rmarin(std::int32_t ijkl, rs::Raset1& g);

// One step of the sequence on a lag table u (u[i - 1] is u(i)), its two lag
// indices and its carry, the carry counted in units of unit: in reals
// (unit 1) or in whole multiples of 2^-24. The wrap-arounds are selections
// rather than branches: their outcome is random, and adding 0 changes no
// value (no step yields -0).
template <class Carry>
inline double ranmar_step(double* u, int& i, int& j, Carry& c, Carry cd, Carry cm, double unit) {
  double v = u[i - 1] - u[j - 1];
  v += v < 0.0 ? 1.0 : 0.0;
  u[i - 1] = v;
  i = i == 1 ? 97 : i - 1;
  j = j == 1 ? 97 : j - 1;
  c -= cd;
  c += c < Carry(0) ? cm : Carry(0);
  v -= static_cast<double>(c) * unit;
  v += v < 0.0 ? 1.0 : 0.0;
  return v;
}

// One step of the generator: the next number into r.
inline void ranmar(double& r) {
  rs::Raset1& g = rs::state().raset1;
  int i = g.i97, j = g.j97;
  r = ranmar_step(g.u.data(), i, j, g.c, g.cd, g.cm, 1.0);
  g.i97 = i;
  g.j97 = j;
}

// The next n numbers of the sequence into out[0..n-1], as n calls of ranmar
// give them; the generator state is kept in registers meanwhile. The carry
// is a whole multiple of 2^-24 (seeded so, and every step keeps it so), so
// its sequence runs in integers, off the chain of the lag table; a carry
// that is not such a multiple (a state read back from rounded digits) takes
// the steps in reals.
inline void ranmar_fill(double* out, int n) {
  rs::Raset1& g = rs::state().raset1;
  double* u = g.u.data();
  int i = g.i97, j = g.j97;
  constexpr double k24 = 16777216.0, k24i = 1.0 / 16777216.0;
  auto whole = [&](double x) {
    const double w = x * k24;
    return w >= 0.0 && w < k24 && w == static_cast<double>(static_cast<std::int32_t>(w));
  };
  if (whole(g.c) && whole(g.cd) && whole(g.cm)) {
    std::int32_t c = static_cast<std::int32_t>(g.c * k24);
    const std::int32_t cd = static_cast<std::int32_t>(g.cd * k24), cm = static_cast<std::int32_t>(g.cm * k24);
    for (int t = 0; t < n; ++t) out[t] = ranmar_step(u, i, j, c, cd, cm, k24i);
    g.c = static_cast<double>(c) * k24i;
  } else {
    double c = g.c;
    for (int t = 0; t < n; ++t) out[t] = ranmar_step(u, i, j, c, g.cd, g.cm, 1.0);
    g.c = c;
  }
  g.i97 = i;
  g.j97 = j;
}

// The next number; the argument is ignored (callers pass any value).
inline double zg01(double /*unused*/) {
  double r;
  ranmar(r);
  return r;
}

}  // namespace vsk
