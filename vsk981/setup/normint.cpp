#include "vsk981/setup/normint.h"

#include <cmath>

#include "elemfn/elemfn.h"
#include "runstate/runstate.h"
#include "vsk981/setup/potentials.h"
#include "vsk981/setup/spline.h"
#include "vsk981/setup/stopping.h"

namespace vsk {

namespace {

constexpr std::int32_t kKnots = 101;

// Knots, integrand and knot derivatives of one integral, rebuilt on every call.
struct Tables {
  double X[kKnots];          // impact parameter, Angstrom
  double Y[kKnots];          // 2 pi p profile(p)
  double DERIV[2 * kKnots];  // (101, 2)
};
Tables g_oe;  // of sioe9w
Tables g_fi;  // of sifi9z

// Fills the knots and the closest approaches at them, runs the integrand
// profile(r, p) over them and integrates the spline.
template <class Profile>
double integrate(Tables& t, double f, double e, double a, double pmax, std::int32_t iopt, Profile profile) {
  rs::Spappr& sp = rs::state().spappr;
  sp.d2beg = 0.0;
  sp.d2end = 0.0;
  sp.fint = 0.0;
  sp.ierr = 0;
  sp.nspl = 0;
  const double pi = rs::state().pi.pi;
  const double dp = pmax / 100.0;
  const double eps = e * f;
  for (std::int32_t i = 1; i <= kKnots; ++i) {
    const double p = (i - 1) * dp;
    t.X[i - 1] = p;
    double x = p / a;
    if (x == 0.0) x = 1e-8;
    const double r = r9z(eps, x, iopt);
    t.Y[i - 1] = 2.0 * profile(r) * (pi * p);
  }
  double none = 0.0;  // no points are evaluated
  splin3(t.X, t.Y, t.DERIV, kKnots, kKnots, &none, &none, &none, 0, 1, -1);
  return sp.fint;
}

}  // namespace

double sioe9w(double z1, double m1, double f, double e, double a, double pmax, std::int32_t iopt, double g) {
  // The Oen-Robinson profile seoe9w, its factor formed once.
  const double c = 0.045 * sel91(z1, m1, e) / (rs::state().pi.pi * a * a);
  return integrate(g_oe, f, e, a, pmax, iopt, [c, g](double r) { return c * ef::exp(-0.3 * g * r); });
}

double sifi9z(double z1, double m1, double f, double e, double a, double pmax, std::int32_t iopt) {
  // The Firsov profile sefi92, with its constant factor formed as
  // (1.22/pi) 24.08016 (24.08016 = 0.8853 * 27.2).
  const rs::RunState& st = rs::state();
  const double zs = z1 + st.targc.z;
  const double v = std::sqrt(2.0 * (0.001 * e) / m1 / 50.0);
  const double c = (1.22 / st.pi.pi) * 24.08016 * ef::pow(zs, 5.0 / 3.0);
  const double k = 0.30416172643988876 * ef::cbrt(zs);
  return integrate(g_fi, f, e, a, pmax, iopt, [c, v, k, a](double r) {
    if (r > 1000.0) return 0.0;
    const double d = 1.0 + k * (r * a);
    const double d2 = d * d;
    return c * v / (d2 * d2 * d);
  });
}

}  // namespace vsk
