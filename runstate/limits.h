// Bounds of the run input values, each with its physical or numerical
// reason, and the tests of them. The simulator's run input reader refuses a
// file whose values lie outside them, before the first history; the input
// dialog asks again for an answer outside them, so that it never writes a
// file that the simulator refuses. One list serves both programs.
//
// Units as in the run input file: energies eV, masses u (amu), lengths
// Angstrom, densities g/cm^3, temperatures K.
#pragma once

#include <algorithm>
#include <cmath>

#include "elemfn/elemfn.h"
#include "runstate/runstate.h"

namespace rs::lim {

// ---------------------------------------------------------------------------
// The ion.

// Energy per u of the ion's mass (a molecule's atoms share its velocity, so
// every species has the same): up to 10 MeV per nucleon the collisions are
// non-relativistic (the kinetic energy is 1 % of the rest energy of 931 MeV
// per u) and the proton-stopping fits of eight coefficients hold (they are
// made for energies up to 10 MeV); beyond, the ion's range and the
// console's diagnostics grow without measure.
inline constexpr double kMaxEnergyPerMass = 1e7;  // eV per u

// Energy of the whole ion: binary collisions need energies well above the
// few eV that bind the target atoms; below 1 eV an ion is no projectile
// (and far below it the closest-approach iterations of the stopping table,
// from a thousandth of the energy, no longer converge).
inline constexpr double kMinIonEnergy = 1.0;  // eV

// Mass of an ion species: at least that of the lightest ion, hydrogen
// (mass number 1); at most a thousand times the heaviest atom, so that
// clusters of many atoms pass (a heavier ion would give the target atoms
// next to nothing and never stop).
inline constexpr double kMinIonMass = 1.0;  // u
inline constexpr double kMaxIonMass = 1e6;  // u

// Mass of a target atom (the substrate, a layer component): from hydrogen's
// 1 u to the 300 u beyond the heaviest element.
inline constexpr double kMinAtomMass = 1.0;    // u
inline constexpr double kMaxAtomMass = 300.0;  // u

// Density of the substrate or a layer: no solid is denser than osmium, the
// densest element (22.6 g/cm^3).
inline constexpr double kMaxDensity = 30.0;  // g/cm^3

// Exponent factors cex1, cex2 of the local electronic-loss profile
// exp(-0.3 cex r), r in screening lengths: ten times the Oen-Robinson
// exponent (cex = 1) at most; a steeper profile falls off within the first
// steps of the stopping table's impact parameters, which no longer resolve it
// (its normalisation vanishes).
inline constexpr double kMaxExponentFactor = 10.0;

// Lambda factor of the effective-charge stopping (ZBL): the fits of the
// elements give 0.81 to 1.2; beyond ten the effective charge of a slow ion
// exceeds its nuclear charge for most ions, and the stopping grows without
// bound with it.
inline constexpr double kMaxLambda = 10.0;

// Relative precision of the closest-approach iteration: a Newton step in
// double arithmetic is rounded at a few times the spacing of doubles
// (2.2e-16 relative), so a finer precision is met only by chance and every
// collision runs the iteration to its bound of passes.
inline constexpr double kMinPrecision = 1e-14;

// Width of the depth intervals (and of the lateral intervals of the 2-D
// statistics): the 400 intervals of 1 cm reach 4 m, far beyond the range of
// any ion, which stops within millimetres; much wider ones give profile
// moments beyond the range of the reals.
inline constexpr double kMaxIntervalWidth = 1e8;  // Angstrom

// The histories a run can count: the weighted history counter passes the
// run's last count by less than 2, and its integer part is a 4-byte integer.
inline constexpr int kMaxHistories = 2147483647 - 2;

// Screening terms exp(-bv r) whose exponent bv r exceeds this count as 0 in
// the scattering angle (the stopping table's closest approach cuts at 80).
inline constexpr double kTermCut = 100.0;

// ---------------------------------------------------------------------------
// Tests. Each is false for a value that is not a number.

inline bool above_zero(double v) { return v > 0.0; }

// An atomic number of at least 1 (hydrogen) whose element number trunc(1.01 z)
// is a 4-byte integer.
inline bool atomic_number_from_one(double z) { return z >= 1.0; }
inline bool element_number_fits(double z) { return 1.01 * z < 2147483648.0; }
inline bool atomic_number(double z) { return atomic_number_from_one(z) && element_number_fits(z); }

// The ion: energy from kMinIonEnergy and not above kMaxEnergyPerMass per u
// of the mass of the whole ion (the sum of atoms times mass over its species).
inline bool ion_energy(double eion) { return eion >= kMinIonEnergy; }
inline bool energy_per_mass(double eion, double ion_mass) { return eion <= kMaxEnergyPerMass * ion_mass; }

inline bool ion_mass(double m) { return m >= kMinIonMass && m <= kMaxIonMass; }
inline bool atom_mass(double m) { return m >= kMinAtomMass && m <= kMaxAtomMass; }
inline bool atoms(int nat) { return nat >= 1; }

// An exponent factor of the local electronic loss: a negative one makes the
// loss grow with the distance from the atom; at most kMaxExponentFactor.
inline bool exponent_factor(double c) { return c >= 0.0 && c <= kMaxExponentFactor; }

// A lambda factor: not negative (the factor of a length) and at most kMaxLambda.
inline bool lambda_factor(double l) { return l >= 0.0 && l <= kMaxLambda; }

// Histories of a run: at least one, and countable.
inline bool histories(long nh) { return nh >= 1 && nh <= kMaxHistories; }

inline bool precision(double precr) { return precr >= kMinPrecision; }

inline bool density(double rho) { return above_zero(rho) && rho <= kMaxDensity; }

// A fraction from 0 to 1: the weight of the non-local electronic loss (elsc
// and 1 - elsc), the factor and the critical value of a damage model.
inline bool fraction(double v) { return v >= 0.0 && v <= 1.0; }
inline bool weight(double w) { return fraction(w); }

// A depth or lateral interval width above 0 and up to kMaxIntervalWidth.
inline bool interval_width(double w) { return above_zero(w) && w <= kMaxIntervalWidth; }

// The damage models that scale the damage by pvacl and cap it at pvacl1.
inline bool model_uses_factors(int ipvacl) { return ipvacl == 2 || ipvacl == 3 || ipvacl == 5 || ipvacl == 6; }

inline bool temperature(double t) { return t >= 0.0; }
inline bool thickness(double ttl) { return ttl >= 0.0; }
inline bool share(double tl) { return tl >= 0.0; }
// The shares of a layer's components, summed: above 0 (a composition) and
// within the reals (the shares are turned into fractions by their sum).
inline bool composition(double sum) { return sum > 0.0 && std::isfinite(sum); }

// The surface (h k l): the index sum 1, 2 or 3 gives the (100), (110) or
// (111) frame; any other has none.
inline bool surface(int h, int k, int l) {
  const long sum = long{h} + k + l;
  return sum >= 1 && sum <= 3;
}

// A damage-accumulation run needs a dose above 0.
inline bool dose(double d) { return above_zero(d); }

// ---------------------------------------------------------------------------
// The reach of the potential. The scattering angle comes from the
// screening terms at the distance of closest approach; beyond kTermCut / bv
// screening lengths (bv the smallest exponent of the terms the run uses)
// every term is cut to 0, the potential vanishes and the angle is not a
// number. Every impact parameter a run can draw must stay inside.

// Screening length in Angstrom of the atomic numbers z1 and z2: the Firsov
// form for Moliere (iopt <= 1), the universal form for the universal and
// Kr-C potentials.
inline double screening_length(double z1, double z2, int iopt) {
  if (iopt <= 1) return 0.46850076 / ef::pow(std::sqrt(z1) + std::sqrt(z2), 2.0 / 3.0);
  return 0.46850076 / (ef::pow(z1, 0.23) + ef::pow(z2, 0.23));
}

// The reach in screening lengths of potential iopt (1..3) with its first
// nexp (1..5) terms: kTermCut over the smallest exponent of a term that
// counts (one with a coefficient).
inline double reach(const rs::Potenc& pot, int iopt, int nexp) {
  double bv = 0.0;
  for (int j = 1; j <= std::min(nexp, 5); ++j)
    if (pot.cv(j, iopt) != 0.0 && pot.bv(j, iopt) > 0.0 && (bv == 0.0 || pot.bv(j, iopt) < bv)) bv = pot.bv(j, iopt);
  return bv > 0.0 ? kTermCut / bv : 0.0;
}

// The impact parameter p (Angstrom) in screening lengths a, within the reach.
inline bool within_reach(double p, double a, double reach_) { return p / a < reach_; }

// The collision radius of the crystal: the row distance of the mode number
// iz, out to which the stopping table reaches and the ion histories look for
// partners.
inline double collision_radius(int iz, double alat) {
  if (iz == 2) return alat * 0.8660254037844386;
  if (iz == 3) return alat * 0.7071067811865476;
  if (iz <= 0) return alat * 1.4142135623730951;
  return alat;
}

// The largest impact parameter of amorphous mode in a layer of density rho
// (g/cm^3) whose ncl components have the shares share(j) and the masses
// mass(j) (u): the mean atomic distance over sqrt(pi), from the mean atomic
// mass of the shares as fractions.
template <class Share, class Mass>
double amorphous_pmax(double rho, int ncl, Share share, Mass mass, double pi) {
  double sum = 0.0, m = 0.0;
  for (int j = 1; j <= ncl; ++j) sum += share(j);
  for (int j = 1; j <= ncl; ++j) m += share(j) / sum * mass(j);
  return ef::pow(0.6022 * rho / m, -1.0 / 3.0) / std::sqrt(pi);
}

// ---------------------------------------------------------------------------
// A predamage probability: not below 0 (the damage models take values above 1
// as complete damage).
inline bool predamage(double p) { return p >= 0.0; }

}  // namespace rs::lim
