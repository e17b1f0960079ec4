// Nuclear scattering of one binary collision: the centre-of-mass angle from
// the distance of closest approach and the MAGIC formula (mag92), the
// momentum approximation for very small angles (sasc with the Bessel
// functions fbk1 and fbi1), and the pieces of a collision that turn the
// angle into a laboratory deflection, a new direction and an energy
// transfer, each callable on its own.
//
// Reduced units: eps = E*f (reduced energy), b = p/a (impact parameter over
// the screening length), distances of closest approach in screening
// lengths. Energies eV, lengths Angstrom, angles radians.
//
// The collision in crystal mode runs, in this order: the impact-parameter row
// (elloss.h), b = p/a, the collision counters, mag92, the time-integral
// length, the electronic loss Q (elloss.h), inelasticity(), lab_angle(),
// crystal_direction(), energy_transfer(), E := E1 - T and the energy row,
// then the crystal-mode bookkeeping of crystal.h. Amorphous collisions use
// mag92, inelasticity(), lab_angle() and energy_transfer() with the
// constants of the struck layer component.
#pragma once

#include <cstdint>

#include "runstate/index.h"
#include "vsk981/transport/ion.h"

namespace tr {

using Vec3 = rs::Arr<double, 1, 3>;

// Bound of the closest-approach iteration of mag92. The Newton passes
// converge in a handful of steps for every input the model admits; the bound
// only ends pathological input (a precision of 0, not-a-number arguments).
// At the bound the iteration stops with the distance of its last pass, and
// the angle is formed from it as after a converged iteration.
inline constexpr int kMag92MaxPasses = 100;

// MAGIC scattering angle. Reads potential iopt (1 Moliere, 2 universal,
// 3 Kr-C) from record potenc and nexp, precr from record it.
//   eps   reduced energy
//   b     reduced impact parameter; 0 is replaced by 1e-8, also in the caller's variable
//   c2h, s2h  cos^2 and sin^2 of half the centre-of-mass angle theta (written)
//   ct, st    cos theta and sin theta (written)
//   nit   incremented by the number of Newton passes (the caller passes iterc.icmit
//         and counts the collision in iterc.icm itself)
// The closest approach uses the same iteration as the stopping table's solver,
// with screening terms counted as 0 when their exponent exceeds 100.
void mag92(double eps, double& b, int iopt, double& c2h, double& s2h, double& ct, double& st,
           std::int32_t& nit);

// Momentum-approximation sum S = sum_{j=1..4} cv(j)*bv(j)*K1(bv(j)*b) of
// potential iopt, always four terms: a potential with three terms prints the
// "fbk1  x=0." line once per call for its empty fourth term.
double sasc(double b, int iopt);

// Modified Bessel function K1(x) by the polynomial approximations of
// Abramowitz and Stegun (9.8.7 for 0 < x <= 2, 9.8.8 for x > 2). For x <= 0 it
// prints the line (5X,'fbk1  x=0.') and returns 0.
double fbk1(double x);

// Modified Bessel function I1(x) (Abramowitz and Stegun 9.8.3, |x| <= 3.75).
double fbi1(double x);

// Time-integral length tau = p*tan(theta/2) = p*st/(1 + ct) (Angstrom); 0 for
// a head-on collision whose cos theta rounds to -1 exactly (the formula is
// 0/0 there).
double time_integral(double p, double st, double ct);

// Inelasticity g = sqrt(1 - (1 + my)*q/e) of a collision with the electronic
// loss q at the energy e before the loss; a radicand of 0 or less is taken as
// 1e-10. my is the mass ratio ion/target atom.
double inelasticity(double q, double e, double my);

// Laboratory deflection of a collision.
struct LabAngle {
  double psi = 0.0;    // laboratory angle (radians)
  bool small = false;  // the small-angle form was taken (s2h < 1e-6 and eps <= 100)
};

// Laboratory angle: psi = atan(g*st/(g*ct + my)), in 0..pi (pi/2 when the
// denominator is 0); for s2h < 1e-6 and eps <= 100 the momentum approximation
// psi = 14.41*z1*z2*(1 + my)/(a*e1) * g/(g + my) * sasc(b, iopt) replaces it;
// with the check mode iz = 12 psi = 0 (small keeps its value, since the energy
// transfer tests the same condition).
//   g, my      inelasticity and mass ratio
//   c2h..st    the centre-of-mass angle of mag92 (c2h unused)
//   eps        reduced energy of the collision; e1 the energy after the electronic loss
//   z1, z2, a  atomic numbers of ion and target atom, screening length (Angstrom)
//   b, iopt    reduced impact parameter (as mag92 left it) and potential
LabAngle lab_angle(double g, double ct, double st, double s2h, double my, double eps, double e1,
                   double z1, double z2, double a, double b, int iopt);

// Geometric new direction of a crystal collision: cosdo := COSD, then
// COSD := cos psi * COSD/|COSD| + sin psi * n, n the unit vector from the
// partner's displaced position ylatt to the point of closest approach XP
// (formed with the offsets 1e-9 of the program, so p = 0 gives n = 0). The
// result is not renormalised.
void crystal_direction(IonState& ion, const Vec3& ylatt, double p, double psi, Vec3& cosdo);

// Nuclear energy transfer T = ec*e1*(g*s2h + (1 - g)^2/4), with s2h replaced by
// (psi*(g + my)/(2g))^2 when the small-angle form was taken. A negative T
// prints a free-form line with e1 and T and is returned with its sign; the
// check mode iz = 12 returns 0 (after that line).
//   ec   largest transferable fraction 4*my/(1 + my)^2
double energy_transfer(double ec, double e1, double g, double s2h, double my, const LabAngle& la);

}  // namespace tr
