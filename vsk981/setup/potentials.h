// Screened-Coulomb interatomic potentials: the screening length and the
// distance of closest approach.
//
// V(R) = 14.41 Z1 Z2 / R * Phi(R/a) eV (R in Angstrom), with the screening
// function Phi(x) = sum over j = 1..nexp of cv(j, iopt) exp(-bv(j, iopt) x)
// from the table potenc (1 Moliere, 2 universal, 3 Kr-C) and nexp of the
// record it. Inside the solver all distances are reduced, in units of a.
#pragma once

#include <cmath>
#include <cstdint>

#include "elemfn/elemfn.h"
#include "runstate/runstate.h"

namespace vsk {

// Screening length in Angstrom of the atomic numbers z1 and z2: the Firsov
// form for Moliere (iopt <= 1), the universal form for the universal and
// Kr-C potentials.
double screen(double z1, double z2, std::int32_t iopt);

// Newton passes after which the closest-approach iteration gives up. For
// the potentials of the table it converges in well under 20 passes from its
// start value; only pathological input (a precision of 0 that rounding can
// never meet, a nonsensical potential) reaches the bound, and the iteration
// then returns its latest Newton value.
inline constexpr std::int32_t kMaxNewtonPasses = 1000;

// The closest-approach iteration with a given exponent cut-off (a screening
// term whose exponent bv*r exceeds cut counts as zero); passes receives the
// number of Newton passes made. r9z is this with the cut-off 80; the
// scattering angle runs it with 100.
inline double r9z_cut(double eps, double x, std::int32_t iopt, double cut, std::int32_t& passes) {
  const rs::RunState& st = rs::state();
  const rs::Potenc& pot = st.potenc;
  const std::int32_t nexp = st.it.nexp;
  const double precr = st.it.precr;

  if (x == 0.0) x = 1e-8;  // head-on collision
  const double x2 = x * x;

  // Start value from the first screening term alone.
  const double cv1 = pot.cv(1, iopt);
  const double bv1 = pot.bv(1, iopt);
  const double r0 = ef::log(cv1 / (eps * x)) / bv1;
  double r;
  if (x > r0) {
    r = x;
  } else {
    const double r1 = ef::log(cv1 / (eps * r0)) / bv1;
    r = x > r1 ? x : r1;
  }

  for (passes = 1;; ++passes) {
    double phi = 0.0;   // Phi(r)
    double dphi = 0.0;  // dPhi/dr
    for (std::int32_t j = 1; j <= nexp; ++j) {
      const double bj = pot.bv(j, iopt);
      const double t = bj * r;
      if (t <= cut) {
        const double e = ef::exp(-t);
        const double cj = pot.cv(j, iopt);
        phi += cj * e;
        dphi -= cj * bj * e;
      }
    }
    const double delta = (x2 / r - r + phi / eps) / (dphi / eps - x2 / (r * r) - 1.0);
    const double rn = r - delta;
    // A ratio that is not a number ends the iteration as well.
    if (!(std::fabs(delta / rn) > precr) || passes >= kMaxNewtonPasses) return rn;
    r = rn;
  }
}

// Reduced distance of closest approach (units of the screening length) at
// reduced energy eps and reduced impact parameter x, for potential iopt, with
// nexp and precr of the record it and the exponent cut-off 80.
inline double r9z(double eps, double x, std::int32_t iopt) {
  std::int32_t passes;
  return r9z_cut(eps, x, iopt, 80.0, passes);
}

}  // namespace vsk
