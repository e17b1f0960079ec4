/*
 * Turns an ion's energy into a range in closed form, with the substrate taken from the dialog's
 * records, so the preset must be applied before estimate04 calls it.
 */
#include "vsku04/pathlc.h"

#include <cmath>

#include "elemfn/elemfn.h"
#include "vsku04/records04.h"

namespace dlg {

double pathlc(double z1, double m1, double e) {
  constexpr double pi = 3.14159265;  // this estimate's own constant
  const rs::Targc& t = state().targc;
  const double z2 = t.z, m2 = t.mt;
  // Silicon, with rho 2.33 and mass 28.09, gives about 0.04995.
  const double n = 0.6022 * t.rho / m2;                              // atoms per cubic Angstrom
  const double mu = m1 / m2;
  const double a = 0.4685 / (ef::pow(z1, 0.23) + ef::pow(z2, 0.23));  // screening length, Angstrom
  const double eps = a * e / (14.41 * z1 * z2 * (1.0 + mu));          // reduced energy
  const double z1p = ef::pow(z1, 0.667), z2p = ef::pow(z2, 0.667);
  const double q = 1.0 + 1.0 / mu;
  const double k = z1p * std::sqrt(z2) * (q * std::sqrt(q)) / (12.6 * ef::pow(z1p + z2p, 0.75) * std::sqrt(m2));
  const double g = (2.0 + 1.0 / mu) / k;
  // eps is a divisor here, so e must be above zero.
  const double v = std::sqrt(2.0 * g / (pi * 2.7 * eps));
  // Dividing the reduced range by 4 pi a^2 n mu / (1 + mu)^2 gives Angstrom.
  return (2.0 * std::sqrt(eps) / k) * (1.0 - 1.2 * v * ef::exp(-v)) / (1.0 + g / (2.7 * eps + 0.6)) *
         ((1.0 + mu) * (1.0 + mu)) / (4.0 * pi * mu * (a * a) * n);
}

}  // namespace dlg
