// A step in crystal mode: the partner search in the lattice and, with a
// partner, the collision in its order: the impact-parameter row, the
// collision counters, the scattering angle, the time-integral correction,
// the electronic loss, the inelasticity, the laboratory angle, the new
// direction, the energy transfer, the partner list and the time-integral
// shift, then the post-step. Without a partner the free flight follows.
#include "runstate/runstate.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/elloss.h"
#include "vsk981/transport/scatter.h"
#include "vsk981/transport/step.h"
#include "vsk981/transport/tables.h"

namespace tr {

Fate crystal_step(IonState& ion) {
  rs::RunState& st = rs::state();
  Loop& lp = loop();
  Tables& tb = tables();
  const int k = lp.ai;
  const double wa = st.initc.nat(k) * ion.WGHT;

  if (ion.ISL == 1) refind_cell(ion);
  ion.ISL = 0;
  // The cell in which this step's flight begins (a reflection keeps the ion in it).
  tb.RLATTO = ion.RLATT;

  Partner hit;
  if (!find_partner(ion, k, hit)) return free_flight(ion);

  // The collision (the impact-parameter row came with the partner).
  const int iopt = st.optc.iopt;
  double b = hit.p / st.projc.a(k);
  st.runsum.fcoll += wa;
  st.countc.ncoll = rs::counter_of(st.runsum.fcoll);
  rs::count_one(st.iterc.icm);
  double c2h, s2h, ct, stt;
  mag92(hit.eps, b, iopt, c2h, s2h, ct, stt, st.iterc.icmit);
  double tau = 0.0, lpath = hit.s;
  if (st.ielstr.itau != 0) {
    tau = time_integral(hit.p, stt, ct);
    lpath = hit.s - tau < 0.0 ? 1e-5 : hit.s - tau;
  }
  ion.PL += lpath;
  const double q = collision_loss(ion, k, lpath, hit.row);
  lp.Qlast = q;
  const double my = tb.MY(k);
  const double g = inelasticity(q, ion.E, my);
  const double e1 = ion.E - q;
  if (e1 <= 0.0) {
    lp.Eback = ion.E;
    ion.E = e1;
    return Fate::Stop;
  }
  const LabAngle la = lab_angle(g, ct, stt, s2h, my, hit.eps, e1, st.initc.z1(k), st.targc.z, st.projc.a(k), b, iopt);
  crystal_direction(ion, hit.YLATT, hit.p, la.psi, tb.COSDO);
  const double t = energy_transfer(tb.EC(k), e1, g, s2h, my, la);
  lp.Tlast = t;
  lp.psil = la.psi;
  lp.s2hc = s2h;
  lp.psic = la.psi;
  lp.gc = g;
  lp.Eback = e1;
  ion.E = e1 - t;
  if (ion.E <= 0.0) return Fate::Stop;
  ion.IE = energy_row(ion.E, tb.DE0(k));

  partner_list(ion, hit.YLAT, lpath, la.psi);
  if (st.ielstr.itau != 0) time_integral_shift(ion, tau, tb.COSDO);

  Collision c;
  c.crystal = true;
  c.t = t;
  c.q = q;
  c.ef = e1;
  c.ylat = hit.YLAT;
  c.lpath = lpath;
  c.psi = la.psi;
  return post_collision(ion, c);
}

}  // namespace tr
