/*
 * Computes the electronic loss of an ion in the substrate, both per path length and per collision.
 * se94 splits the model code, gets the non-local value from sel91 with sebb91 or from sez94, and
 * then shapes the local losses with one of three profiles. In the normalised models it divides by
 * integrals kept in the run-state array senorm, so calls for one species and energy belong
 * together and begin with j = 1.
 */
#include "vsk981/setup/stopping.h"

#include <cmath>

#include "elemfn/elemfn.h"
#include "runstate/runstate.h"
#include "vsk981/setup/normint.h"
#include "vsk981/setup/zbl.h"

namespace vsk {

double sel91(double z1, double m1, double e) {
  const rs::Targc& t = rs::state().targc;
  const double x = ef::pow(z1, 2.0 / 3.0) + ef::pow(t.z, 2.0 / 3.0);
  // Grows with the square root of e, so four times the energy doubles the result.
  return t.ck * 1.212 * ef::pow(z1, 7.0 / 6.0) * t.z / (ef::pow(x, 1.5) * std::sqrt(m1)) * std::sqrt(e);
}

double sebb91(double z1, double m1, double e) {
  const double z2 = rs::state().targc.z;
  const double pi = rs::state().pi.pi;
  const double cb = z1 < 3.0 ? 100.0 * z1 / z2 : 5.0;
  // Mean excitation energy per target electron, eV.
  const double ie = z2 < 13.0 ? 12.0 + 7.0 / z2 : 9.75 + 58.5 * ef::pow(z2, -1.19);
  const double u = e / (456.0 * m1 * z2 * ie);
  const double ze = 14.41 * z1;
  // The term cb / u keeps the logarithm positive for small u, where the whole expression grows
  // large. e must be above 0, since u is a divisor.
  return 8.0 * pi * (ze * ze) / (ie * u) * ef::log(1.0 + u + cb / u);
}

namespace {

// 0.045 S_LS / (pi a^2): the factor of the Oen-Robinson and exponential profiles.
double profile_factor(double z1, double m1, double e, double a) {
  // With g = 1, exp(-0.3 p / a) integrates over the whole plane to 2 pi a^2 / 0.09, so this factor
  // makes the loss integrate to exactly sel91.
  return 0.045 * sel91(z1, m1, e) / (rs::state().pi.pi * a * a);
}

// Local loss exponential in the impact parameter p with exponent factor g.
double exponential_profile(double z1, double m1, double e, double a, double g, double p) {
  return profile_factor(z1, m1, e, a) * ef::exp(-0.3 * g * p / a);
}

}  // namespace

double seoe9w(double z1, double m1, double e, double a, double g, double r) {
  // r is already in units of a, so it is not divided by a as p is in exponential_profile.
  return profile_factor(z1, m1, e, a) * ef::exp(-0.3 * g * r);
}

double sioe91(double z1, double m1, double e, double a, double pmax, double g) {
  const rs::RunState& st = rs::state();
  // h and p are both lengths divided by a, which leaves the exponents dimensionless.
  const double h = st.latt.alat / (4.0 * a);
  const double i = 0.3 * st.targc.cex;
  const double k = 1.0 - (1.0 + i * h) * ef::exp(-i * h);
  const double p = pmax / a;
  return sel91(z1, m1, e) *
         (k + ef::exp((g - i) * h) * ((1.0 + g * h) * ef::exp(-g * h) - (1.0 + g * p) * ef::exp(-g * p)));
}

double sefi92(double z1, double m1, double e, double a, double r) {
  if (r > 1000.0) return 0.0;
  const rs::RunState& st = rs::state();
  const double zs = z1 + st.targc.z;
  const double v = std::sqrt(2.0 * (0.001 * e) / m1 / 50.0);  // ion velocity, Bohr velocities
  // Back to Angstrom, because the constant in d applies to a length and not to a multiple of a.
  const double r0 = r * a;
  const double d = 1.0 + 0.30416172643988876 * ef::cbrt(zs) * r0;
  const double d2 = d * d;
  return (1.22 / st.pi.pi) * 0.8853 * ef::pow(zs, 5.0 / 3.0) * 27.2 * v / (d2 * d2 * d);
}

void se94(double z1, double m1, double f, double e, double a, double cex1, double cex2, double alamb,
          double p, double pmax, double r, std::int32_t j, std::int32_t iopt, std::int32_t iopt1,
          double& se, double& sl1, double& sl2) {
  const int tens = iopt1 / 10;
  const int units = iopt1 % 10;

  // Non-local part.
  const bool lsbb = iopt1 == 1 || ((tens == 1 || tens == 3) && units >= 3 && units <= 6);
  // Code 45 splits into tens 4 and units 5: ZBL with the raw Firsov profile. Code 27 matches
  // neither family.
  const bool zbl = iopt1 == 2 || ((tens == 2 || tens == 4) && units >= 3 && units <= 6);
  if (!lsbb && !zbl) return;  // no such model: nothing stored
  double s;
  if (lsbb) {
    // The reciprocal sum follows the smaller term: 100 and 300 give 75. At low energy that is
    // sel91, as sebb91 grows large there.
    s = 1.0 / (1.0 / sel91(z1, m1, e) + 1.0 / sebb91(z1, m1, e));
  } else {
    s = sez94(z1, m1, e, alamb);
  }
  se = s;
  if (iopt1 < 10 || units == 6) return;  // the non-local part alone

  // A reference into the run state, so the integrals outlive the call. They depend on ion and
  // energy but not on p or r, which is why one computation serves all rows of an energy.
  rs::Arr<double, 1, 3>& norm = rs::state().senorm.senorm;
  const bool normalised = tens == 1 || tens == 2;
  switch (units) {
    case 3:  // Oen-Robinson
      if (normalised) {
        if (j == 1) {
          norm(1) = sioe9w(z1, m1, f, e, a, pmax, iopt, cex1);
          norm(2) = sioe9w(z1, m1, f, e, a, pmax, iopt, cex2);
        }
        sl1 = s * seoe9w(z1, m1, e, a, cex1, r) / norm(1);
        sl2 = s * seoe9w(z1, m1, e, a, cex2, r) / norm(2);
      } else {
        sl1 = seoe9w(z1, m1, e, a, cex1, r);
        sl2 = seoe9w(z1, m1, e, a, cex2, r);
      }
      break;
    case 4:  // exponential in the impact parameter
      if (normalised) {
        if (j == 1) {
          norm(1) = sioe91(z1, m1, e, a, pmax, cex1);
          norm(2) = sioe91(z1, m1, e, a, pmax, cex2);
        }
        // sel91 is a factor of both the profile and norm(1) and cancels, so s alone sets the size
        // of the loss.
        sl1 = s * exponential_profile(z1, m1, e, a, cex1, p) / norm(1);
        sl2 = s * exponential_profile(z1, m1, e, a, cex2, p) / norm(2);
      } else {
        // Raw losses do not use s: they keep the scale of sel91 even when se holds the ZBL value.
        sl1 = exponential_profile(z1, m1, e, a, cex1, p);
        sl2 = exponential_profile(z1, m1, e, a, cex2, p);
      }
      break;
    case 5:  // Firsov
      if (normalised) {
        if (j == 1) norm(3) = sifi9z(z1, m1, f, e, a, pmax, iopt);
        sl1 = s * sefi92(z1, m1, e, a, r) / norm(3);
      } else {
        sl1 = sefi92(z1, m1, e, a, r);
      }
      // This profile has no exponent factor, so ions near an axis and all others share one loss
      // and one normalisation.
      sl2 = sl1;
      break;
  }
}

}  // namespace vsk
