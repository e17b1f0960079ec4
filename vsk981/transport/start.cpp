// The start of a new primary trajectory.
#include "vsk981/transport/start.h"

#include <cmath>

#include "runstate/runstate.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"
#include "vsk981/transport/trajfile.h"

namespace tr {

namespace {
const double kSqrt2 = std::sqrt(2.0);
const double kSqrt3 = std::sqrt(3.0);
const double kSqrt6 = std::sqrt(6.0);
}  // namespace

void reset_ion(IonState& ion, int ai) {
  rs::RunState& st = rs::state();
  ion.ICOLLS = 0;
  ion.IRL = 0;
  ion.ICHANG = 0;
  ion.IDECH = 0;
  ion.PL = 0.0;
  ion.JLAY = 2;  // the top layer position
  loop().mark.slab = 1;  // the marker slab of the trajectory's first crossing test
  ion.YLATOO.fill(-1e9);
  ion.YLATO.fill(-1e9);
  // The damage models 4 to 6 search lattice sites only during a trajectory
  // (they meet the damage through amorphous steps).
  if (st.pvacl.ipvacl >= 4 && st.pvacl.ipvacl <= 6) st.latt.idef = 1;
  ion.NLATT1.fill(0);
  ion.NLATT2.fill(0);
  ion.NLATT3.fill(0);
  ion.YLAT1.fill(0.0);
  ion.YLAT2.fill(0.0);
  ion.YLAT3.fill(0.0);
  ion.YLATT1.fill(0.0);
  ion.YLATT2.fill(0.0);
  ion.YLATT3.fill(0.0);
  ion.NLATTS.fill(0);
  ion.IDIFF = 0;
  ion.IDIFFO = 0;
  ion.E = st.initc.e0(ai);
  ion.IE = 1000;
}

void beam_direction(int ai) {
  rs::RunState& st = rs::state();
  Loop& lp = loop();
  const double pi = st.pi.pi;
  auto& in = st.inia;
  const double theta = (in.theta0 + st.div.thcal) * pi / 180.0;
  const double phi = in.phi0 * pi / 180.0;
  in.alpha = std::cos(theta);
  in.beta = std::sin(theta) * std::cos(phi);
  in.gamma = std::sin(theta) * std::sin(phi);
  if (st.div.thdiv == 0.0) return;
  if (ai == 1) {
    lp.uA = vsk::zg01(0.0);
    lp.uB = vsk::zg01(0.0);
  }
  const double delta = st.div.thdiv * (pi / 180.0) * lp.uB;  // uniform in angle up to thdiv
  const double azi = 2.0 * pi * lp.uA;
  const double cd = std::cos(delta), sd = std::sin(delta);
  const double cf = std::cos(azi), sf = std::sin(azi);
  const double a1 = in.alpha, a2 = in.beta, a3 = in.gamma;
  if (a2 == 0.0 && a3 == 0.0) {
    in.alpha = cd;
    in.beta = sd * cf;
    in.gamma = sd * sf;
  } else {
    const double n = std::sqrt(a1 * a1 + a2 * a2 + a3 * a3);
    const double rho = std::sqrt((a2 / n) * (a2 / n) + (a3 / n) * (a3 / n));
    in.alpha = cd * a1 / n - sd * cf * rho;
    in.beta = cd * a2 / n + sd * (a1 * a2 * cf - a3 * sf) / rho;
    in.gamma = cd * a3 / n + sd * (a1 * a3 * cf + a2 * sf) / rho;
  }
}

namespace {

// A random lateral point of the surface cell (iz <= 9) or of its irreducible
// part (iz = 10); each pair u1, u2 is drawn together and redrawn together.
void random_point(int cls, int iz, double alat, double& y, double& z) {
  for (;;) {
    const double u1 = vsk::zg01(0.0);
    const double u2 = vsk::zg01(0.0);
    if (iz <= 9) {
      switch (cls) {
        case 1:
          y = 2.0 * alat * u1;
          z = 2.0 * alat * u2;
          return;
        case 2:
          y = 2.0 * kSqrt2 * alat * u1;
          z = 2.0 * kSqrt2 * alat * u2;
          if (z > 2.0 * alat) continue;
          return;
        default:
          y = (2.0 * u1 - 1.0) * 2.0 * kSqrt6 * alat;
          z = (2.0 * u2 - 1.0) * 2.0 * kSqrt6 * alat;
          if (y < -2.0 * kSqrt2 * alat || y >= 2.0 * kSqrt2 * alat) continue;
          return;
      }
    }
    switch (cls) {
      case 1: {
        y = alat * u1;
        z = alat * (u2 + 0.5);
        const double d = std::fabs(z - alat);
        if (d <= y && y <= alat - d) return;
        break;
      }
      case 2: {
        y = 0.75 * alat * (1.0 - 2.0 * u1);
        z = 1.5 * alat * u2;
        if (-alat / kSqrt2 <= y && y < alat / kSqrt2 && -kSqrt2 * z <= y && y <= kSqrt2 * z &&
            kSqrt2 * z - 3.0 * alat / kSqrt2 <= y && y <= 3.0 * alat / kSqrt2 - kSqrt2 * z)
          return;
        break;
      }
      default: {
        y = -std::sqrt(2.0 / 3.0) * alat * u1;
        z = -std::sqrt(2.0 / 3.0) * alat * u2;
        if (y >= -alat / kSqrt2 && y >= kSqrt3 * z && y >= -kSqrt3 * z - kSqrt2 * alat) return;
        break;
      }
    }
  }
}

}  // namespace

void start_point(IonState& ion, int ai) {
  const rs::RunState& st = rs::state();
  Loop& lp = loop();
  const double alat = st.latt.alat;
  const double gb = tables().gb;
  const int iz = st.iz.iz;
  const int cls = orientation_class();
  const auto& r = st.surfc.rotm;
  if (st.inip.iinip == 1 || iz <= 10) {
    if (ai == 1) {
      if (st.inip.iinip == 1) {
        // The table is indexed by the histories done. That index is 0 for the
        // first ion of a molecular beam or of a start weight below 1, and can
        // pass the points read in a continued run: 0 takes point 1, and an
        // index beyond the points read goes round the table again.
        int n = lp.nhdone;
        const int np = lp.npts > 0 ? lp.npts : 1;
        n = n < 1 ? 1 : (n - 1) % np + 1;
        lp.ys = st.inip.yinip(n);
        lp.zs = st.inip.zinip(n);
      } else {
        random_point(cls, iz, alat, lp.ys, lp.zs);
      }
    }
    // The point of the outer surface above (ys, zs).
    for (int x = 1; x <= 3; ++x) ion.XP(x) = -r(x, 1) * gb + r(x, 2) * lp.ys + r(x, 3) * lp.zs;
    return;
  }
  // Fixed point of the class, the same for every ion.
  switch (cls) {
    case 1:
      ion.XP(1) = -gb;
      ion.XP(2) = 0.5 * alat;
      ion.XP(3) = alat;
      break;
    case 2:
      ion.XP(1) = -gb / kSqrt2;
      ion.XP(2) = -gb / kSqrt2;
      ion.XP(3) = 0.75 * alat;
      break;
    default:
      ion.XP(1) = -(kSqrt3 * gb + alat) / 3.0;
      ion.XP(2) = -gb / kSqrt3;
      ion.XP(3) = (alat - kSqrt3 * gb) / 3.0;
      break;
  }
}

void target_frame(IonState& ion) {
  const auto& r = rs::state().surfc.rotm;
  const double gb = tables().gb;
  double d[3] = {0.0, 0.0, 0.0}, c[3] = {0.0, 0.0, 0.0};
  for (int j = 1; j <= 3; ++j) {
    for (int x = 1; x <= 3; ++x) {
      d[j - 1] += r(x, j) * ion.XP(x);
      c[j - 1] += r(x, j) * ion.COSD(x);
    }
  }
  ion.XD = d[0] + gb;
  ion.YL = d[1];
  ion.ZL = d[2];
  ion.COSIN = c[0];
  ion.COSY = c[1];
  ion.COSZ = c[2];
}

void target_position(IonState& ion) {
  const auto& r = rs::state().surfc.rotm;
  double d[3] = {0.0, 0.0, 0.0};
  for (int j = 1; j <= 3; ++j)
    for (int x = 1; x <= 3; ++x) d[j - 1] += r(x, j) * ion.XP(x);
  ion.XD = d[0] + tables().gb;
  ion.YL = d[1];
  ion.ZL = d[2];
}

void entrance_cell(double yl, double zl, int cls, int& ui, int& uj) {
  const rs::RunState& st = rs::state();
  const double alat = st.latt.alat;
  double d1, d2, w1, w2;
  switch (cls) {
    case 1:
      if (st.i110.i110 != 1) {
        d1 = yl - 0.5 * alat;
        d2 = zl - alat;
        w1 = w2 = 0.1 * alat;
      } else {
        d1 = 0.0;
        d2 = (zl - yl - 0.5 * alat) / kSqrt2;
        w1 = w2 = alat / (10.0 * kSqrt2);
      }
      break;
    case 2:
      d1 = yl;
      d2 = zl - 0.75 * alat;
      w1 = kSqrt2 * alat / 10.0;
      w2 = 0.15 * alat;
      break;
    default:
      d1 = yl + alat / (2.0 * kSqrt2);
      d2 = zl + alat / kSqrt6;
      w1 = 0.1 * alat / kSqrt2;
      w2 = 0.2 * alat / kSqrt6;
      break;
  }
  // Cell index: 1, 2, ... on the positive side, -1, -2, ... on the negative
  // side (0 never), at most 6 either way. The quotient is limited before its
  // conversion, so a point far outside the cell gives the edge cell (and
  // one that is not a number the cell 6).
  auto index = [](double d, double w) {
    double q = d >= 0.0 ? d / w + 1.0 : d / w - 1.0;
    if (!(q <= 6.0)) q = 6.0;
    if (q < -6.0) q = -6.0;
    return static_cast<int>(q);
  };
  ui = index(d1, w1);
  uj = index(d2, w2);
}

void start_trajectory(IonState& ion, int ai) {
  const rs::RunState& st = rs::state();
  Loop& lp = loop();
  const Tables& tb = tables();
  reset_ion(ion, ai);
  beam_direction(ai);
  const auto& r = st.surfc.rotm;
  const auto& in = st.inia;
  for (int x = 1; x <= 3; ++x) ion.COSD(x) = r(x, 1) * in.alpha + r(x, 2) * in.beta + r(x, 3) * in.gamma;
  start_point(ion, ai);
  if (tb.gb == 0.0) {
    // The ion starts on the crystal: its first cell.
    for (int x = 1; x <= 3; ++x) ion.RLATT(x) = cell_centre(ion.XP(x), st.latt.alat);
    ion.KTYP = st.latt.ltype <= 2 ? 1 : sublattice(ion.RLATT, st.latt.ltype);
    ion.KTYPC = 0;
  }
  target_frame(ion);
  if (ion.XD < 0.0) ion.XD = 0.0;  // 0 up to rounding
  lp.XDO = lp.YLO = lp.ZLO = 0.0;
  if (st.iz.iz > 9) entrance_cell(ion.YL, ion.ZL, orientation_class(), lp.ui, lp.uj);
  record_start(ion);
  ion.ID = depth_interval(ion.XD);
}

}  // namespace tr
