#include "vsk981/transport/scatter.h"

#include <algorithm>
#include <cmath>

#include "elemfn/elemfn.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/transport/diag.h"

namespace tr {

void mag92(double eps, double& b, int iopt, double& c2h, double& s2h, double& ct, double& st,
           std::int32_t& nit) {
  const rs::Potenc& pot = rs::state().potenc;
  const rs::It& ctl = rs::state().it;
  if (b == 0.0) b = 1e-8;

  // Start value from the first screening term alone.
  const double cv1 = pot.cv(1, iopt);
  const double bv1 = pot.bv(1, iopt);
  const double x1 = ef::log(cv1 / (b * eps)) / bv1;
  double r;
  if (b > x1) {
    r = b;
  } else {
    const double x2 = ef::log(cv1 / (x1 * eps)) / bv1;
    r = std::max(b, x2);
  }

  // Newton iteration on r - b^2/r - Phi(r)/eps = 0. V = Phi/r is the reduced
  // potential, W = -dV/dr; both of the last pass serve the curvature below.
  const int nexp = std::min(ctl.nexp, 5);  // the table holds five terms
  const double b2 = b * b;
  double v = 0.0, w = 0.0;
  int pass = 1;
  for (;; ++pass) {
    // Each pass waits for the last one's r, so the time goes in the chain of
    // one pass: the terms' exponentials one by one overlap in the processor
    // and are quicker here than the form for several arguments at once.
    double phi = 0.0, dphi = 0.0;
    for (int j = 1; j <= nexp; ++j) {
      const double t = pot.bv(j, iopt) * r;
      const double ex = t > 100.0 ? 0.0 : ef::exp(-t);
      phi += pot.cv(j, iopt) * ex;
      dphi += pot.cv(j, iopt) * pot.bv(j, iopt) * ex;
    }
    v = phi / r;
    w = v / r + dphi / r;
    const double dr = (b2 / r - r + r * v / eps) / (-b2 / (r * r) - 1.0 + (v - r * w) / eps);
    r -= dr;
    if (!(std::fabs(dr / r) > ctl.precr) || pass >= kMag92MaxPasses) break;
  }
  rs::count_on(nit, pass);  // the Newton passes made

  // MAGIC formula for cos(theta/2).
  const double rho = 2.0 * (eps - v) / w;
  const double c1 = pot.cca(1, iopt), c2 = pot.cca(2, iopt), c3 = pot.cca(3, iopt);
  const double c4 = pot.cca(4, iopt), c5 = pot.cca(5, iopt);
  const double q = std::sqrt(eps);
  const double alpha = 1.0 + c1 / q;
  const double beta = (c2 + q) / (c3 + q);
  const double gamma = (c5 + eps) / (c4 + eps);
  const double a = 2.0 * eps * alpha * ef::pow(b, beta);
  const double g = gamma * (std::sqrt(1.0 + a * a) - a);
  const double delta = a * (r - b) * g / (1.0 + g);
  const double ch = (b + rho + delta) / (r + rho);

  c2h = ch * ch;
  s2h = 1.0 - ch * ch;
  ct = 2.0 * ch * ch - 1.0;
  st = std::sqrt(std::max(0.0, 1.0 - ct * ct));
}

double fbi1(double x) {
  const double t = (x / 3.75) * (x / 3.75);
  return x * (0.5 + t * (0.87890594 +
                         t * (0.51498869 + t * (0.15084934 + t * (0.02658733 + t * (0.00301532 + t * 0.00032411))))));
}

double fbk1(double x) {
  if (x <= 0.0) {
    rec::write(rec::kStdout, "(5X,'fbk1  x=0.')");
    return 0.0;
  }
  if (x <= 2.0) {
    const double y = x * x / 4.0;
    return ef::log(x / 2.0) * fbi1(x) +
           (1.0 / x) *
               (1.0 + y * (0.15443144 +
                           y * (-0.67278579 +
                                y * (-0.18156897 + y * (-0.01919402 + y * (-0.00110404 + y * (-0.00004686)))))));
  }
  const double z = 2.0 / x;
  return ef::exp(-x) / std::sqrt(x) *
         (1.25331414 +
          z * (0.23498619 +
               z * (-0.0365562 + z * (0.01504268 + z * (-0.00780353 + z * (0.00325614 + z * (-0.00068245)))))));
}

double sasc(double b, int iopt) {
  const rs::Potenc& pot = rs::state().potenc;
  double s = 0.0;
  for (int j = 1; j <= 4; ++j) {
    const double x = pot.bv(j, iopt) * b;
    s += pot.cv(j, iopt) * pot.bv(j, iopt) * fbk1(x);
  }
  return s;
}

double time_integral(double p, double st, double ct) {
  // A head-on collision whose angle rounds to pi exactly (b near 1e-8) has no
  // defined tan(theta/2) in floating point: no correction then.
  if (1.0 + ct == 0.0) return 0.0;
  return p * st / (1.0 + ct);
}

double inelasticity(double q, double e, double my) {
  double arg = 1.0 - (1.0 + my) * q / e;
  // The floor leaves g = 1e-5 rather than 0, because energy_transfer divides by g in the
  // small-angle form.
  if (arg <= 0.0) arg = 1e-10;
  return std::sqrt(arg);
}

LabAngle lab_angle(double g, double ct, double st, double s2h, double my, double eps, double e1,
                   double z1, double z2, double a, double b, int iopt) {
  const double pi = rs::state().pi.pi;
  LabAngle la;
  const double dn = g * ct + my;
  if (dn == 0.0) {
    la.psi = pi / 2.0;
  } else {
    la.psi = ef::atan(g * st / dn);
    if (la.psi < 0.0) la.psi += pi;
  }
  if (s2h < 1e-6 && eps <= 100.0) {
    la.small = true;
    la.psi = 14.41 * z2 * z1 * (1.0 + my) / (a * e1) * g / (g + my) * sasc(b, iopt);
  }
  if (rs::state().iz.iz == 12) la.psi = 0.0;
  return la;
}

void crystal_direction(IonState& ion, const Vec3& ylatt, double p, double psi, Vec3& cosdo) {
  cosdo = ion.COSD;
  const double pp = p + 1e-9;
  double nn = 0.0, cc = 0.0;
  Vec3 n;
  for (int x = 1; x <= 3; ++x) {
    n(x) = (ion.XP(x) - ylatt(x)) / pp;
    const double off = (ion.XP(x) + 1e-9 - ylatt(x)) / pp;
    nn += off * off;
    cc += ion.COSD(x) * ion.COSD(x);
  }
  nn = std::sqrt(nn) + 1e-9;
  cc = std::sqrt(cc);
  double cp, sp;
  ef::sincos(psi, sp, cp);
  for (int x = 1; x <= 3; ++x) ion.COSD(x) = cp * ion.COSD(x) / cc + sp * (n(x) / nn);
}

double energy_transfer(double ec, double e1, double g, double s2h, double my, const LabAngle& la) {
  double s = s2h;
  if (la.small) {
    const double h = la.psi * (g + my) / (2.0 * g);
    s = h * h;
  }
  double t = ec * e1 * (g * s + (1.0 - g) * (1.0 - g) / 4.0);
  if (t < 0.0 && diagnostic(Diag::NegativeTransfer)) rec::write_free(rec::kStdout, e1, t);
  if (rs::state().iz.iz == 12) t = 0.0;
  return t;
}

}  // namespace tr
