// Normalisation integrals of the local electronic-loss profiles that depend
// on the distance of closest approach: the integral of 2 pi p profile(p)
// over the impact-parameter disc 0 <= p <= pmax, by a cubic spline through
// 101 equidistant impact parameters. eV Angstrom^2.
#pragma once

#include <cstdint>

namespace vsk {

// Oen-Robinson profile with exponent factor g: ion z1, m1 with reduced-energy
// factor f (1/eV) at energy e, screening length a, potential iopt.
double sioe9w(double z1, double m1, double f, double e, double a, double pmax, std::int32_t iopt, double g);

// Firsov profile.
double sifi9z(double z1, double m1, double f, double e, double a, double pmax, std::int32_t iopt);

}  // namespace vsk
