// Surfaces and the end of a trajectory.
#include "vsk981/transport/surface.h"

#include <cmath>

#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/transport/dechan.h"
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/elloss.h"
#include "vsk981/transport/marker.h"
#include "vsk981/transport/tables.h"

namespace tr {

void target_to_crystal(double t1, double t2, double t3, rs::Arr<double, 1, 3>& c) {
  const auto& r = rs::state().surfc.rotm;
  // Target components are t = rotm^T c, so c = (rotm^T)^-1 t; element (i, j)
  // of (rotm^T)^-1 is the cofactor of element (i, j) of rotm over its
  // determinant.
  const double c11 = r(2, 2) * r(3, 3) - r(2, 3) * r(3, 2);
  const double c12 = r(2, 3) * r(3, 1) - r(2, 1) * r(3, 3);
  const double c13 = r(2, 1) * r(3, 2) - r(2, 2) * r(3, 1);
  const double c21 = r(1, 3) * r(3, 2) - r(1, 2) * r(3, 3);
  const double c22 = r(1, 1) * r(3, 3) - r(1, 3) * r(3, 1);
  const double c23 = r(1, 2) * r(3, 1) - r(1, 1) * r(3, 2);
  const double c31 = r(1, 2) * r(2, 3) - r(1, 3) * r(2, 2);
  const double c32 = r(1, 3) * r(2, 1) - r(1, 1) * r(2, 3);
  const double c33 = r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1);
  const double det = r(1, 1) * c11 + r(1, 2) * c12 + r(1, 3) * c13;
  c(1) = (c11 * t1 + c12 * t2 + c13 * t3) / det;
  c(2) = (c21 * t1 + c22 * t2 + c23 * t3) / det;
  c(3) = (c31 * t1 + c32 * t2 + c33 * t3) / det;
}

Fate face(IonState& ion, int k, const FaceArrival& at) {
  rs::RunState& st = rs::state();
  Tables& tb = tables();
  Loop& lp = loop();
  const double wa = st.initc.nat(k) * ion.WGHT;
  const double ef = at.ef;
  const double es = at.front ? st.surfc.es1 : st.surfc.es2;
  const double tt = st.geomc.tt;

  // The flight's direction and cell stand; the collision at its end is void.
  if (at.free_flight) {
    ion.RLATT = tb.RLATTO;
  } else {
    ion.COSD = tb.COSDO;
  }
  ion.COSIN = at.ci;
  ion.COSY = at.cy;

  if (!at.front) rec::write(rec::kStdout, "(5X,'trans',I5)", lp.nhdone);
  if (ef - es <= 0.0) {
    ion.E = ef;
    return Fate::Stop;
  }
  // The binding energy is deposited at the face, also for an ion then reflected.
  if (at.front) {
    st.storc.storc(1, 2) += es * wa;
  } else {
    // A face beyond the last interval books into interval 400, which takes
    // every greater depth.
    st.storc.storc(depth_interval(tt), 2) += es * wa;
  }
  const double c2 = (ion.COSIN * ef * ion.COSIN - es) / (ef - es);
  if (c2 > 0.0) {
    if (at.front) {
      // An outward crossing of marker 1, with the escape energy and direction.
      if (st.optc.imark != 0 && st.markp.nmark != 0)
        book_crossing(ion, 1, 2, ef - st.surfc.es1, -std::sqrt(c2), ion.COSY);
      st.runsum.floatib(k) += wa;
      st.countc.nback(k) = rs::counter_of(st.runsum.floatib(k));
      st.countc.eback(k) += (ef - st.surfc.es1) * wa;
    } else {
      // An inward crossing of marker 2 (when there are two planes), with the
      // escape energy and direction.
      if (st.optc.imark != 0 && st.markp.nmark >= 2)
        book_crossing(ion, 2, 1, ef - st.surfc.es2, std::sqrt(c2), ion.COSY);
      st.runsum.ftrans += wa;
      st.countc.ntrans = rs::counter_of(st.runsum.ftrans);
      st.countc.etrans += (ef - st.surfc.es2) * wa;
    }
    return Fate::Left;
  }

  // Reflection: back to the crossing point of the face and on into the target.
  const auto& r = st.surfc.rotm;
  const double dface = at.front ? 0.0 : tt;
  double dxpo = tb.gb, cn = 0.0;
  for (int x = 1; x <= 3; ++x) {
    dxpo += r(x, 1) * tb.XPO(x);
    cn += ion.COSD(x) * tb.COSORF(x);
  }
  if (cn == 0.0) cn = 1e-10;
  const double t = (dface - dxpo) / cn;
  for (int x = 1; x <= 3; ++x) ion.XP(x) = tb.XPO(x) + t * ion.COSD(x);
  if (at.crystal) {
    const double alat = st.latt.alat;
    for (int x = 1; x <= 3; ++x) {
      const double lo = alat * (tb.RLATTO(x) - 0.5), hi = alat * (tb.RLATTO(x) + 0.5);
      if (ion.XP(x) < lo) ion.XP(x) = lo;
      if (ion.XP(x) > hi) ion.XP(x) = hi;
    }
  }
  ion.E = ef;
  ion.IE = energy_row(ef, tb.DE0(k));
  double yl = 0.0, zl = 0.0, cz = 0.0;
  for (int x = 1; x <= 3; ++x) {
    yl += r(x, 2) * ion.XP(x);
    zl += r(x, 3) * ion.XP(x);
    cz += r(x, 3) * ion.COSD(x);
  }
  ion.YL = yl;
  ion.ZL = zl;
  ion.XD = dface;
  ion.COSZ = cz;
  ion.COSIN = -ion.COSIN;
  target_to_crystal(ion.COSIN, ion.COSY, ion.COSZ, ion.COSD);
  if (!at.front) {
    rec::write(rec::kStdout, "(1X,'xp,cosd,e',7E10.3)", ion.XP(1), ion.XP(2), ion.XP(3), ion.COSD(1),
               ion.COSD(2), ion.COSD(3), ion.E);
  }
  return Fate::Go;
}

void stop_bookkeeping(IonState& ion, int k) {
  rs::RunState& st = rs::state();
  Loop& lp = loop();
  const double wa = st.initc.nat(k) * ion.WGHT;
  const int ip = st.optc.iprint;
  if (ion.E <= 0.0) {
    // The step is taken back: the ion rests where the step began, with the
    // energy it had before the subtraction that exhausted it.
    st.runsum.fcoll -= wa;
    st.countc.ncoll = rs::counter_of(st.runsum.fcoll);
    ion.PL = lp.PLs;
    ion.E = lp.Eback;
    ion.XD = lp.XDs;
    ion.YL = lp.YLs;
    ion.ID = depth_interval(ion.XD);
    if (ip != 0) lp.jlat = lateral_interval(ion.YL);
  }
  if (st.optc.idam != 0) book_rest(ion, k, ion.ID, lp.jlat, ion.E, wa, ion.ISL == 1, lp.lay);
  auto& sc = st.storc.storc;
  sc(ion.ID, 6 + k) += wa;
  maddc(st.stor22.par2d, ion.ID, lp.jlat, wa, ip);
  sc(depth_interval(ion.PL), 9 + k) += wa;
  count_channeled_stop(ion, k, lp.ui, lp.uj);
  const double x = ion.XD, y = ion.YL, pl = ion.PL, w = ion.WGHT;
  auto& sm = st.sum.sum;
  sm(k, 1) += w * x;
  sm(k, 2) += w * (x * x);
  sm(k, 3) += w * (x * x * x);
  sm(k, 4) += w * (x * x * x * x);
  sm(k, 5) += w * (y * y);
  sm(k, 6) += w * (x * y * y);
  sm(k, 7) += w * (x * x * y * y);
  sm(k, 8) += w * (y * y * y * y);
  sm(k, 9) += w * pl;
  sm(k, 10) += w * (pl * pl);
}

}  // namespace tr
