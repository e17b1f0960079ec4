// Electronic stopping cross sections after Ziegler, Biersack and Littmark:
// proton stopping from the eight fit coefficients of the target element,
// helium by an effective-charge factor on it, heavy ions by the effective
// charge of an ion of fractional ionisation from its relative velocity, the
// target's Fermi velocity and a lambda factor.
//
// One algorithm on two data sets: the substrate (vfermc, protoc, z of targc;
// the stopping table) and component c of layer position l (vfl, prol, zll,
// alambl; amorphous mode during the histories). Layer position 1, component
// 1 carries the substrate's data.
//
// Energies in eV, masses in amu, results in eV Angstrom^2.
#pragma once

#include <cstdint>

namespace vsk {

// Substrate: ion of atomic number z1 and mass m1 at energy e, lambda factor lam.
double sez94(double z1, double m1, double e, double lam);
// Substrate, hydrogen ion (any mass) at energy e.
double spz92(double e);
// Substrate, helium ion (taken as mass 4) at energy e.
double saz92(double e);

// Component c (1..3) of layer position l (1..11), ion species k (1..3).
double sez94l(double z1, double m1, double e, std::int32_t k, std::int32_t l, std::int32_t c);
double spz94l(double e, std::int32_t l, std::int32_t c);
double saz94l(double e, std::int32_t l, std::int32_t c);

// The ZBL stopping of species k in component c of layer position l: the
// proton and helium forms for atomic numbers 1 and 2, the heavy-ion form
// otherwise.
inline double layer_stopping(double z1, double m1, double e, std::int32_t k, std::int32_t l, std::int32_t c) {
  if (z1 == 1.0) return spz94l(e, l, c);
  if (z1 == 2.0) return saz94l(e, l, c);
  return sez94l(z1, m1, e, k, l, c);
}

}  // namespace vsk
