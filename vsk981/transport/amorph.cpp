// Amorphous mode: a free path of given or random length, a collision with an
// atom of a randomly chosen component of the local composition at a random
// impact parameter, the electronic loss along the path, and a deflection
// with a random azimuth. It serves the amorphous surface layers and the
// damaged substrate (layer position 1).
#include <cmath>

#include "elemfn/elemfn.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/setup/zbl.h"
#include "vsk981/transport/diag.h"
#include "vsk981/transport/elloss.h"
#include "vsk981/transport/scatter.h"
#include "vsk981/transport/step.h"
#include "vsk981/transport/tables.h"

namespace tr {

namespace {
// Element of an atomic number as the empirical rules take it: trunc(1.01 z).
int element(double z) { return static_cast<int>(1.01 * z); }
}  // namespace

void draw_free_path(IonState& ion, int k) {
  const rs::RunState& st = rs::state();
  Loop& lp = loop();
  const double pi = st.pi.pi;
  const double am3 = st.am.am(k, 3), am4 = st.am.am(k, 4);
  double g;
  do {
    if (ion.KRAND == 2) {
      // The second deviate of the previous pair.
      g = ef::sin(2.0 * pi * lp.eu2) * std::sqrt(-2.0 * am4 * ef::log(lp.eu1 + 1e-10));
    } else {
      lp.eu1 = vsk::zg01(0.0);
      lp.eu2 = vsk::zg01(0.0);
      g = ef::cos(2.0 * pi * lp.eu2) * std::sqrt(-2.0 * am4 * ef::log(lp.eu1 + 1e-10));
    }
    ion.KRAND += 1;
    if (ion.KRAND == 2) ion.KRAND = 1;
  } while (g < 0.0);
  lp.LB = 2.715 * am3 + g;
  lp.PB = lp.LB / std::sqrt(pi);
}

Fate amorphous_step(IonState& ion, int l) {
  rs::RunState& st = rs::state();
  Loop& lp = loop();
  Tables& tb = tables();
  const int k = lp.ai;
  const double pi = st.pi.pi;
  const double wa = st.initc.nat(k) * ion.WGHT;
  const auto& ly = st.layer;
  ion.ISL = 1;
  ion.ICOLLS = 0;  // a later crystal step builds its site list anew
  lp.lay = l;

  // Free path: the mean atomic distance, the empirical path of boron,
  // phosphorus and arsenic in silicon, or a random fraction of the mean
  // distance while the ion has lost no energy yet.
  const bool si_substrate = element(st.targc.z) == 14 && l == 1;
  const bool si_layer = ly.ncl(l) == 1 && element(ly.zll(l, 1)) == 14;
  double L = tb.LML(l);
  if ((si_substrate || si_layer) && lp.LB > 0.0) L = lp.LB;
  if (ion.E == st.initc.e0(k)) L = (vsk::zg01(0.0) + 1e-5) * tb.LML(l);

  // Flight.
  st.runsum.fcoll += wa;
  st.countc.ncoll = rs::counter_of(st.runsum.fcoll);
  ion.PL += L;
  tb.XPO = ion.XP;
  for (int x = 1; x <= 3; ++x) ion.XP(x) += L * ion.COSD(x);

  // Impact parameter (in a silicon substrate's position 1 all three numbers
  // are drawn and the last one counts).
  double p = std::sqrt(vsk::zg01(0.0)) * tb.PMAXL(l);
  if (si_substrate && lp.PB > 0.0) p = std::sqrt(vsk::zg01(0.0)) * lp.PB;
  if (si_layer && lp.PB > 0.0) p = std::sqrt(vsk::zg01(0.0)) * lp.PB;

  // Collision partner: the component by the fractions.
  const double u = vsk::zg01(0.0);
  int j = ly.ncl(l);
  double cum = 0.0;
  for (int jj = 1; jj <= ly.ncl(l); ++jj) {
    cum += ly.tl(l, jj);
    if (u - cum < 0.0) {
      j = jj;
      break;
    }
  }
  const double my = tb.MYL(l, k, j);

  // Scattering angle.
  rs::count_one(st.iterc.icm);
  const double eps = ion.E * tb.FL(l, k, j);
  double b = p / tb.AL(l, k, j);
  double c2h, s2h, ct, stt;
  mag92(eps, b, st.optc.iopt, c2h, s2h, ct, stt, st.iterc.icmit);

  // The time integral shortens only the path of the electronic loss.
  if (st.ielstr.itau != 0) {
    L = L - time_integral(p, stt, ct);
    if (L < 0.0) L = 1e-5;
  }

  // Electronic loss along L: the layer's ZBL stopping, or the stopping table
  // for boron, phosphorus and arsenic in the substrate or in pure silicon
  // (then the ZBL sum, which the table replaces, is not evaluated).
  const double z1 = st.initc.z1(k), m1 = st.initc.m1(k), e = ion.E;
  const int n1 = element(z1);
  const int iopt1 = st.optc.iopt1;
  const bool table = iopt1 != 1 && iopt1 != 2 && (n1 == 5 || n1 == 15 || n1 == 33) &&
                     st.initc.e0(k) <= 500000.0 && (l == 1 || si_layer);
  double q;
  if (table) {
    for (int c = 1; c <= ly.ncl(l); ++c) st.prol.prol(l, c, 9) = st.lambl.alambl(l, k);
    const ImpactRow row = collision_row(p);
    const double sloc = local_loss(st.se.seloc, ion.IE, row, k);
    const double elsc = st.targc.elsc;
    q = elsc * L * st.targc.arho * st.se.se(ion.IE, k) + (1.0 - elsc) * sloc;
  } else {
    double ssum = 0.0;
    for (int c = 1; c <= ly.ncl(l); ++c) {
      st.prol.prol(l, c, 9) = st.lambl.alambl(l, k);
      ssum += ly.tl(l, c) * vsk::layer_stopping(z1, m1, e, k, l, c);
    }
    q = L * tb.ARHOL(l) * ssum;
  }
  lp.Qlast = q;

  const double e1 = e - q;
  if (e1 <= 0.0) {
    lp.Eback = e;
    ion.E = e1;
    return Fate::Stop;
  }
  const double g = inelasticity(q, e, my);

  // Deflection. The small-angle form takes the struck component's atomic
  // number and screening length, those of its reduced impact parameter.
  const LabAngle la = lab_angle(g, ct, stt, s2h, my, eps, e1, z1, ly.zll(l, j), tb.AL(l, k, j), b,
                                st.optc.iopt);
  const double psi = la.psi;

  // New direction with a random azimuth.
  tb.COSDO = ion.COSD;
  const double phi = 2.0 * pi * vsk::zg01(0.0);
  const double cn = std::sqrt(ion.COSD(1) * ion.COSD(1) + ion.COSD(2) * ion.COSD(2) + ion.COSD(3) * ion.COSD(3));
  if ((cn > 1.1 || cn < 0.9) && diagnostic(Diag::Direction))
    rec::write_free(rec::kStdout, lp.nhdone, ion.E, 0.0, psi, cn);
  double cps, sps, cph, sph;
  ef::sincos(psi, sps, cps);
  const double np = std::sqrt(cps * cps + sps * sps);
  cps /= np;
  sps /= np;
  ef::sincos(phi, sph, cph);
  const double nf = std::sqrt(cph * cph + sph * sph);
  cph /= nf;
  sph /= nf;
  if (ion.COSD(1) == 1.0) {
    ion.COSD(1) = cps;
    ion.COSD(2) = sps * cph;
    ion.COSD(3) = sps * sph;
  } else {
    const double c1 = ion.COSD(1) / cn, c2 = ion.COSD(2) / cn, c3 = ion.COSD(3) / cn;
    const double s = std::sqrt(c2 * c2 + c3 * c3);
    ion.COSD(1) = c1 * cps - s * sps * cph;
    ion.COSD(2) = c2 * cps + (c1 * c2 * sps * cph - c3 * sps * sph) / s;
    ion.COSD(3) = c3 * cps + (c1 * c3 * sps * cph + c2 * sps * sph) / s;
  }

  // Energy transfer.
  const double t = energy_transfer(tb.ECL(l, k, j), e1, g, s2h, my, la);
  lp.Tlast = t;
  lp.psil = psi;
  lp.Eback = e1;
  ion.E = e1 - t;
  if (ion.E < 0.0) return Fate::Stop;
  ion.IE = energy_row(ion.E, tb.DE0(k));

  Collision c;
  c.crystal = false;
  c.l = l;
  c.t = t;
  c.q = q;
  c.ef = e1;
  return post_collision(ion, c);
}

}  // namespace tr
