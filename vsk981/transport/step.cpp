// The step of a trajectory: its head (interval booking, split test, mode
// choice) and the post-step after a collision.
#include "vsk981/transport/step.h"

#include "runstate/runstate.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/damage.h"
#include "vsk981/transport/dechan.h"
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/marker.h"
#include "vsk981/transport/split.h"
#include "vsk981/transport/start.h"
#include "vsk981/transport/surface.h"
#include "vsk981/transport/tables.h"
#include "vsk981/transport/trajfile.h"

namespace tr {

int layer_position(double xd) {
  const rs::RunState& st = rs::state();
  const Tables& tb = tables();
  int j = 1;
  for (int l = 2; l <= st.layer.nlayer; ++l)
    if (tb.TTLL(l - 1) <= xd && xd < tb.TTLL(l)) j = l;
  return j;
}

Fate step(IonState& ion) {
  Loop& lp = loop();
  // Where the step begins: a step taken back returns here.
  lp.XDs = ion.XD;
  lp.YLs = ion.YL;
  lp.PLs = ion.PL;
  book_interval(ion);
  split_test(ion);
  // Above the crystal surface: in the layer position of the ion. Without
  // amorphous layers the start value 2 names no layer; the substrate's
  // position 1 is the only one (a time-integral shift can set the ion back
  // above the surface before a step has taken the position from its depth).
  if (ion.XD < tables().gb) return amorphous_step(ion, ion.JLAY <= rs::state().layer.nlayer ? ion.JLAY : 1);
  // Below the layers the damage of the interval may make the substrate
  // amorphous for this step (layer position 1 holds the substrate's data).
  if (damaged_amorphous(ion.ID)) return amorphous_step(ion, 1);
  return crystal_step(ion);
}

Fate post_collision(IonState& ion, const Collision& c) {
  rs::RunState& st = rs::state();
  Loop& lp = loop();
  const Tables& tb = tables();
  const int k = lp.ai;
  const double wa = st.initc.nat(k) * ion.WGHT;

  // Target-frame coordinates of the new position and direction; the face test
  // looks at the direction of the flight, before the deflection.
  lp.XDO = ion.XD;
  lp.YLO = ion.YL;
  lp.ZLO = ion.ZL;
  target_frame(ion);
  const auto& r = st.surfc.rotm;
  double ci = 0.0, cy = 0.0;
  for (int x = 1; x <= 3; ++x) {
    ci += r(x, 1) * tb.COSDO(x);
    cy += r(x, 2) * tb.COSDO(x);
  }
  const bool front = ion.XD < 0.0 && ci < 0.0;
  if (front || (ion.XD > st.geomc.tt && ci > 0.0)) {
    FaceArrival at;
    at.front = front;
    at.free_flight = false;
    at.crystal = c.crystal;
    at.ef = c.ef;
    at.ci = ci;
    at.cy = cy;
    return face(ion, k, at);  // a reflected ion goes on with its next step
  }
  if (ion.XD >= 0.0) ion.JLAY = layer_position(ion.XD);
  record_collision(ion);
  ion.ID = depth_interval(ion.XD);
  if (st.optc.iprint != 0) lp.jlat = lateral_interval(ion.YL);
  const bool markers = st.optc.imark != 0 && st.markp.nmark != 0;
  if (markers) crossing_test(ion, lp.XDO, ci, cy, c.ef);
  if (c.crystal) channel_test(ion, k, lp.ui, lp.uj);
  book_collision(ion, k, ion.ID, lp.jlat, c.t, c.q, wa, !c.crystal, c.l);
  if (ion.E < st.projc.ec1) return Fate::Stop;
  if (ion.XD > st.projc.xc1) return Fate::Stop;
  if (st.optc.iprint != 0 && ion.YL > st.projc.yc1) return Fate::Stop;
  if (markers && st.optc.imasel != 0 && look_ahead_stops(ion, k)) return Fate::Stop;
  if (c.crystal) end_collision(ion, c.ylat, c.lpath, c.psi);
  return Fate::Go;
}

}  // namespace tr
