#include "vsk981/setup/zbl.h"

#include <algorithm>
#include <cmath>

#include "elemfn/elemfn.h"
#include "runstate/runstate.h"

namespace vsk {

namespace {

// The stopping data of one kind of target atom.
struct Target {
  double c[8];  // proton-stopping fit c1..c8 (eV per 1e15 atoms/cm^2, energies in keV)
  double vf;    // Fermi velocity of the target electrons, Bohr velocities
  double z2;    // atomic number
};

Target substrate() {
  const rs::RunState& st = rs::state();
  Target t;
  for (int m = 1; m <= 8; ++m) t.c[m - 1] = st.protoc.protoc(m);
  t.vf = st.vfermc.vfermc;
  t.z2 = st.targc.z;
  return t;
}

Target component(std::int32_t l, std::int32_t c) {
  const rs::RunState& st = rs::state();
  Target t;
  for (int m = 1; m <= 8; ++m) t.c[m - 1] = st.prol.prol(l, c, m);
  t.vf = st.vfl.vfl(l, c);
  t.z2 = st.layer.zll(l, c);
  return t;
}

// Proton stopping at the proton energy x (keV), eV Angstrom^2: the low- and
// high-energy fits combined harmonically above 25 keV, and a power of the
// velocity below.
double sp(double x, const Target& t) {
  const double* c = t.c;
  const double x0 = std::max(25.0, x);
  const double slow = c[0] * ef::pow(x0, c[1]) + c[2] * ef::pow(x0, c[3]);
  const double shigh = (c[4] / ef::pow(x0, c[5])) * ef::log(c[6] / x0 + c[7] * x0);
  double s = 10.0 * slow * shigh / (slow + shigh);
  if (x <= 25.0) s *= ef::pow(x / 25.0, t.z2 <= 6.0 ? 0.25 : 0.45);
  return s;
}

double hydrogen(double e, const Target& t) { return sp(0.001 * e, t); }

// Helium: proton stopping at the same velocity (the ion taken as mass 4)
// times the squared effective charge of helium.
double helium(double e, const Target& t) {
  const double he = 0.001 * e * 0.25;  // keV per amu
  const double he0 = std::max(1.0, he);
  const double l = ef::log(he0);
  const double l4 = l * l * l * l;
  const double a = ((0.02402 * l - 0.001429) * l + 0.00175 * l4 + 0.1266) * l + 0.2865 - 0.01135 * l4;
  const double d = 7.6 - std::max(0.0, l);
  const double h = 1.0 + (0.007 + 0.00005 * t.z2) * ef::exp(-(d * d));
  double s = 4.0 * sp(he0, t) * (1.0 - ef::exp(-std::min(30.0, a))) * h * h;
  if (he <= 1.0) s *= std::sqrt(he);
  return s;
}

// Heavy ion: proton stopping at the ion's velocity times its squared
// effective charge; below the velocity of its fractional-ionisation fit, a
// power of the energy from the velocity vmin.
double heavy(double z1, double m1, double e, double lam, const Target& t) {
  const double vf = t.vf;
  const double z2 = t.z2;

  // Relative velocity of ion and target electrons, Bohr velocities.
  const double v = std::sqrt(e / (25000.0 * m1)) / vf;
  double vr;
  if (v >= 1.0) {
    vr = v * vf * (1.0 + 1.0 / (5.0 * v * v));
  } else {
    vr = 3.0 * vf * 0.25 * (1.0 + (0.6666666666666666 - 0.06666666666666667 * v * v) * v * v);
  }

  // Reduced velocity, and the branch.
  const double z23 = ef::pow(z1, 0.6667);
  bool low;
  double yr;
  if (vr <= 1.0) {
    low = true;
    yr = std::max(0.13, 1.0 / z23);
  } else {
    const double yr0 = vr / z23;
    low = !(yr0 >= 0.13);
    yr = low ? 0.13 : yr0;
  }

  // Fractional ionisation q.
  const double a = (0.008983 * yr + 0.38157) * yr - 0.803 * ef::pow(yr, 0.3) + 1.3167 * ef::pow(yr, 0.6);
  const double q = std::min(1.0, std::max(0.0, 1.0 - ef::exp(-std::min(a, 50.0))));

  // Screening length of the bound electrons, in units of the Bohr radius.
  const double z13 = ef::pow(z1, 0.3333);
  const double b = std::min(0.43, std::max(0.32, 0.12 + 0.025 * z1)) / z13;
  const double qmid = std::max(0.0, 0.9 - 0.025 * z1);
  const double zc = std::min(16.0, z1);
  const double qhigh = std::max(0.0, 1.0 - 0.025 * zc);
  double l1;
  if (q < 0.2) {
    l1 = 0.0;
  } else if (q < qmid) {
    l1 = b * (q - 0.2) / std::fabs(qmid - 0.2000001);
  } else if (q < qhigh) {
    l1 = b;
  } else {
    l1 = b * (1.0 - q) / (0.025 * zc);
  }
  const double l0 = (0.8 - q * std::min(1.2, 0.6 + z1 / 30.0)) / z13;
  const double lambda = std::max(l1, l0 * lam);

  // Effective-charge fraction.
  const double w = 4.0 * lambda * vf / 1.919;
  const double d = 7.6 - std::max(0.0, ef::log(e / (1000.0 * m1)));
  const double zeta = (q + (1.0 - q) / (2.0 * vf * vf) * ef::log(1.0 + w * w)) *
                      (1.0 + (0.18 + 0.0015 * z2) / (z1 * z1) * ef::exp(-(d * d)));
  const double zz = zeta * z1;

  if (!low) return sp(0.001 * e / m1, t) * (zz * zz);

  const double vrmin = std::max(1.0, 0.13 * z23);
  const double vmin = 0.5 * (vrmin + std::sqrt(std::max(0.0, vrmin * vrmin - 0.8 * vf * vf)));
  const double eee = 25000.0 * m1 * vmin * vmin;  // eV
  const bool slow_power = z2 == 6.0 || ((z2 == 14.0 || z2 == 32.0) && z1 <= 19.0);
  return sp(0.001 * eee / m1, t) * (zz * zz) * ef::pow(e / eee, slow_power ? 0.375 : 0.5);
}

double stopping(double z1, double m1, double e, double lam, const Target& t) {
  if (z1 == 1.0) return hydrogen(e, t);
  if (z1 == 2.0) return helium(e, t);
  return heavy(z1, m1, e, lam, t);
}

}  // namespace

double sez94(double z1, double m1, double e, double lam) {
  return stopping(z1, m1, e, lam, substrate());
}

double spz92(double e) { return hydrogen(e, substrate()); }

double saz92(double e) { return helium(e, substrate()); }

double sez94l(double z1, double m1, double e, std::int32_t k, std::int32_t l, std::int32_t c) {
  return stopping(z1, m1, e, rs::state().lambl.alambl(l, k), component(l, c));
}

double spz94l(double e, std::int32_t l, std::int32_t c) { return hydrogen(e, component(l, c)); }

double saz94l(double e, std::int32_t l, std::int32_t c) { return helium(e, component(l, c)); }

}  // namespace vsk
