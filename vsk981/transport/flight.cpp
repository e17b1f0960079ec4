// Free flight and cell change: a crystal step without collision partner
// moves the ion straight to the nearest face of its cell, books the flight's
// electronic loss and position, and hands the site list to the neighbour
// caches, so that the next crystal step builds the list of the new cell.
#include <cmath>

#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/elloss.h"
#include "vsk981/transport/marker.h"
#include "vsk981/transport/start.h"
#include "vsk981/transport/step.h"
#include "vsk981/transport/surface.h"
#include "vsk981/transport/tables.h"

namespace tr {

Fate free_flight(IonState& ion) {
  rs::RunState& st = rs::state();
  Loop& lp = loop();
  Tables& tb = tables();
  const int k = lp.ai;
  const double wa = st.initc.nat(k) * ion.WGHT;
  const double alat = st.latt.alat;
  const bool fixed_lattice = st.targc.t > 10000.0;
  const auto& fn = st.latt.facen;

  for (int x = 1; x <= 3; ++x) {
    // int(1.001 |2 (XP - RLATT alat)/alat|) > 1, tested without the conversion.
    if (1.001 * std::fabs(2.0 * (ion.XP(x) - ion.RLATT(x) * alat) / alat) >= 2.0)
      rec::write(rec::kStdout, "(5X,'xp outside cell',2I5,E10.3)", lp.nhdone, ion.ICOLLS, ion.E);
  }

  // The nearest face ahead, measured from where the flight begins; the first
  // of equally near faces wins.
  tb.XPO = ion.XP;
  tb.RLATTO = ion.RLATT;
  double dmin = 1e10;
  ion.IRL = 0;
  for (int f = 1; f <= 6; ++f) {
    const double cf = fn(1, f) * ion.COSD(1) + fn(2, f) * ion.COSD(2) + fn(3, f) * ion.COSD(3);
    if (cf <= 0.0) continue;
    double off = 0.0;
    for (int x = 1; x <= 3; ++x) off += fn(x, f) * (tb.XPO(x) - tb.RLATTO(x) * alat);
    double d = 0.5 * alat - off;
    if (d < 0.0) d = 0.0;
    d /= (cf > 1e-10 ? cf : 1e-10);
    if (d < dmin) {
      dmin = d;
      const bool stay = fixed_lattice && d <= 0.001;
      for (int x = 1; x <= 3; ++x) {
        ion.XP(x) = stay ? tb.XPO(x) : tb.XPO(x) + d * ion.COSD(x);
        ion.RLATT(x) = tb.RLATTO(x) + fn(x, f);
      }
      ion.IRL = 1;
    }
  }
  // A direction without a positive component on any face normal is no
  // direction: the ion cannot fly and rests where it stands.
  if (ion.IRL == 0) return Fate::Stop;

  for (int x = 1; x <= 3; ++x) {
    const double lo = tb.RLATTO(x) * alat - 0.5 * alat, hi = tb.RLATTO(x) * alat + 0.5 * alat;
    if (ion.XP(x) < lo) ion.XP(x) = lo;
    if (ion.XP(x) > hi) ion.XP(x) = hi;
  }
  if (dmin > std::sqrt(3.0) * alat) {
    for (int x = 1; x <= 3; ++x) {
      const double v = 1.01 * std::fabs(2.0 * (tb.XPO(x) - tb.RLATTO(x) * alat + ion.COSD(x) * dmin) / alat);
      const int n = v < 99999.0 ? static_cast<int>(v) : 99999;  // the field shows 5 digits
      rec::write(rec::kStdout, "(1X,'ih,stcmin,e,int',I5,2E10.3,I5)", lp.nhdone, dmin, ion.E, n);
    }
  }
  ion.PL += dmin;
  if (st.latt.ltype >= 3) ion.KTYPC = 1;

  // Electronic loss along the flight (non-local part only).
  const double ef = ion.E;
  double q = 0.0;
  if (st.targc.elsc != 0.0) {
    q = flight_loss(ion, k, dmin);
    lp.Qlast = q;
    if (ion.E <= 0.0) {
      lp.Eback = ef;
      return Fate::Stop;
    }
  }

  lp.XDO = ion.XD;
  lp.YLO = ion.YL;
  lp.ZLO = ion.ZL;
  target_position(ion);

  const bool front = ion.XD <= 0.0 && ion.COSIN < 0.0;
  if (front || (ion.XD >= st.geomc.tt && ion.COSIN > 0.0)) {
    FaceArrival at;
    at.front = front;
    at.free_flight = true;
    at.crystal = true;
    at.ef = ef;
    at.ci = ion.COSIN;
    at.cy = ion.COSY;
    return face(ion, k, at);
  }
  if (ion.XD >= 0.0) ion.JLAY = layer_position(ion.XD);
  ion.ID = depth_interval(ion.XD);
  if (st.optc.iprint != 0) lp.jlat = lateral_interval(ion.YL);
  book_flight_loss(ion.ID, lp.jlat, q, wa);

  if (ion.XD > st.projc.xc1) return Fate::Stop;
  if (st.optc.iprint != 0 && ion.YL > st.projc.yc1) return Fate::Stop;
  if (st.optc.imark != 0 && st.markp.nmark != 0 && st.optc.imasel != 0 && look_ahead_stops(ion, k))
    return Fate::Stop;

  flight_partner_list(ion, dmin, lp.psil);
  cell_change(ion);
  if (st.iz.iz == 12 && fixed_lattice && ion.XD - lp.XDO < -0.01)
    rec::write(rec::kStdout, "(5X,'xd-xdo',E10.3)", ion.XD - lp.XDO);
  return Fate::Go;
}

}  // namespace tr
