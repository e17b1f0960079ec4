// pro981: the set-up of the run constants, the rerun read, the loop over the
// ion histories and the end of the run.
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "elemfn/elemfn.h"
#include "records/fpmode.h"
#include "records/records.h"
#include "runstate/limits.h"
#include "runstate/runstate.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/potentials.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/damage.h"
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/marker.h"
#include "vsk981/transport/rerun.h"
#include "vsk981/transport/split.h"
#include "vsk981/transport/start.h"
#include "vsk981/transport/step.h"
#include "vsk981/transport/surface.h"
#include "vsk981/transport/tables.h"
#include "vsk981/transport/trajfile.h"

namespace tr {


double debye(double x) {
  if (x == 0.0) return 1.0;
  const double pi = rs::state().pi.pi;
  double s = 0.0;
  for (int n = 1; n <= 500; ++n) {
    const double dn = n;
    const double term = ef::exp(-dn * x) * (x / dn + 1.0 / (dn * dn));
    if (term < 1e-10) break;
    s += term;
  }
  return (pi * pi / 6.0 - s) / (x * x);
}

void set_rotm(int cls) {
  auto& r = rs::state().surfc.rotm;
  // Column j is target axis j (depth, YL, ZL) in crystal coordinates.
  auto col = [&r](int j, double a, double b, double c) {
    r(1, j) = a;
    r(2, j) = b;
    r(3, j) = c;
  };
  constexpr double s2 = 0.7071067811865475;   // 1/sqrt(2)
  constexpr double s3 = 0.5773502691896258;   // 1/sqrt(3)
  constexpr double s6 = 0.4082482904638631;   // 1/sqrt(6)
  constexpr double m26 = -0.8164965809277261; // -2/sqrt(6)
  switch (cls) {
    case 1:
      col(1, 1.0, 0.0, 0.0);
      col(2, 0.0, 1.0, 0.0);
      col(3, 0.0, 0.0, 1.0);
      break;
    case 2:
      col(1, s2, s2, 0.0);
      col(2, -s2, s2, 0.0);
      col(3, 0.0, 0.0, 1.0);
      break;
    case 3:
      col(1, s3, s3, s3);
      col(2, s2, -s2, 0.0);
      col(3, s6, s6, m26);
      break;
    default:
      break;  // no frame for other surfaces
  }
}

void set_masks(int cls) {
  rs::RunState& st = rs::state();
  const int i110 = st.i110.i110;
  for (int uj = -6; uj <= 6; ++uj) {
    for (int ui = -6; ui <= 6; ++ui) {
      if (ui == 0 || uj == 0) continue;
      const int ai = std::abs(ui), aj = std::abs(uj);
      bool masked = false;
      switch (cls) {
        case 1:
          masked = i110 == 1 ? (aj == 6) : (ai + aj > 6);
          break;
        case 2:
          masked = ai == 6 || aj == 6 || (aj == 5 && ai >= 3) || (aj == 4 && ai >= 4);
          break;
        case 3:
          masked = ai == 6 || aj == 6 || (aj == 5 && ui <= 3) || (aj == 4 && ui <= 1) ||
                   (aj == 3 && ui <= -2) || (aj == 2 && ui <= -4);
          break;
        default:
          break;
      }
      if (masked) {
        st.chan.chan(ui, uj, 1) = -1;
        st.chan.chan(ui, uj, 2) = -1;
        st.dechan.dechmk(ui, uj) = -1;
      }
    }
  }
}

void setup_constants() {
  rs::RunState& st = rs::state();
  Tables& tb = tables();
  Loop& lp = loop();
  const double pi = st.pi.pi;
  const int nspec = st.initc.nspec;
  const int iopt = st.optc.iopt;
  auto& ly = st.layer;
  auto& tg = st.targc;
  auto& pj = st.projc;

  // 2. Atoms of one ion.
  lp.natom = 0;
  for (int k = 1; k <= nspec; ++k) lp.natom += st.initc.nat(k);

  // Constants below 2^-1022 (from shares, masses or densities near the ends
  // of the reals) are zero, as the flushing processors make them: where the
  // processor has no such mode, F does it.
  const auto F = [](double v) { return rec::flushed(v); };

  // 3. Layer positions: fractions, mean mass and atomic number, collision constants.
  for (int l = 1; l <= ly.nlayer; ++l) {
    double sum = 0.0;
    for (int j = 1; j <= ly.ncl(l); ++j) sum += ly.tl(l, j);
    tb.M2L(l) = 0.0;
    tb.Z2L(l) = 0.0;
    for (int j = 1; j <= ly.ncl(l); ++j) {
      ly.tl(l, j) = F(ly.tl(l, j) / sum);
      tb.M2L(l) += F(ly.tl(l, j) * ly.mtl(l, j));
      tb.Z2L(l) += F(ly.tl(l, j) * ly.zll(l, j));
    }
    for (int j = 1; j <= ly.ncl(l); ++j) {
      for (int k = 1; k <= nspec; ++k) {
        const double my = F(st.initc.m1(k) / ly.mtl(l, j));
        tb.MYL(l, k, j) = my;
        tb.ECL(l, k, j) = F(4.0 * my / ((1.0 + my) * (1.0 + my)));
        const double al = vsk::screen(st.initc.z1(k), ly.zll(l, j), iopt);
        tb.AL(l, k, j) = al;
        tb.FL(l, k, j) = F(al * ly.mtl(l, j) /
                           (14.41 * st.initc.z1(k) * ly.zll(l, j) * (st.initc.m1(k) + ly.mtl(l, j))));
      }
    }
    tb.ARHOL(l) = F(0.6022 * ly.rhol(l) / tb.M2L(l));
    tb.LML(l) = ef::pow(tb.ARHOL(l), -1.0 / 3.0);
    tb.PMAXL(l) = tb.LML(l) / std::sqrt(pi);
    tb.FDL(l) = F(0.01 * ef::pow(tb.Z2L(l), -7.0 / 3.0));
    tb.KDL(l) = F(0.1334 * ef::pow(tb.Z2L(l), 2.0 / 3.0) / std::sqrt(tb.M2L(l)));
  }

  // 4. Depths of the layer bottoms; the crystal surface lies at gb.
  tb.TTLL(1) = 0.0;
  for (int l = 2; l <= ly.nlayer; ++l) tb.TTLL(l) = tb.TTLL(l - 1) + ly.ttl(l);
  tb.gb = ly.nlayer < 2 ? 0.0 : tb.TTLL(ly.nlayer);

  // 5. The substrate's atomic density and mean atomic distance.
  tg.arho = F(0.6022 * tg.rho / tg.mt);
  st.geomc.lm = ef::pow(tg.arho, -1.0 / 3.0);

  // 6. Per species: mass ratio, transfer factor, screening length, reduced-energy
  //    factor and the constants of the collision radius.
  for (int k = 1; k <= nspec; ++k) {
    const double z1 = st.initc.z1(k), m1 = st.initc.m1(k);
    const double my = F(m1 / tg.mt);
    tb.MY(k) = my;
    tb.EC(k) = F(4.0 * my / ((1.0 + my) * (1.0 + my)));
    const double a = vsk::screen(z1, tg.z, iopt);
    pj.a(k) = a;
    pj.f(k) = F(a * tg.mt / (14.41 * z1 * tg.z * (m1 + tg.mt)));
    pj.pcol1(k) = (1.0 + my) * (1.0 + my) * pj.tmin * pj.f(k) / (4.0 * my);
    pj.pcol2(k) = 2.0 * pj.chi2w * (1.0 + my) / (4.0 * pi * tg.arho * a * a);
    pj.pcol3(k) = pj.tmin * (1.0 + 1.0 / my) / (57.64 * pi * tg.arho * tg.z * z1 * a);
  }

  // 7. Damage-energy constants of the substrate.
  tg.fd = F(0.01 * ef::pow(tg.z, -7.0 / 3.0));
  tg.kd = F(0.1334 * ef::pow(tg.z, 2.0 / 3.0) / std::sqrt(tg.mt));

  // 8. Cut-off radius: the row distance of the mode number, as in the stopping table.
  tb.rcut = rs::lim::collision_radius(st.iz.iz, st.latt.alat);

  // 9. Thermal vibrations (Debye model); above 10000 K the lattice is static.
  if (tg.t == 0.0) tg.t = 1e-10;
  if (tg.t > 10000.0) {
    st.zlattd.zlattd = 0.0;
  } else {
    st.zlattd.zlattd = 145.4436 / (tg.mt * tg.td) * (debye(tg.td / tg.t) + 0.25);
  }

  // 10. Impact-parameter step of the stopping table, energy steps, reduced initial energies.
  tb.rcut40 = tb.rcut / 40.0;
  for (int k = 1; k <= nspec; ++k) {
    tb.DE0(k) = st.initc.e0(k) / 1000.0;
    pj.eps0(k) = pj.f(k) * st.initc.e0(k);
  }

  // 11. Surface normal, the rotation into the target frame and the entrance-cell masks.
  const auto& cs = st.surfc.cosurf;
  const double cn = std::sqrt(double(cs(1)) * cs(1) + double(cs(2)) * cs(2) + double(cs(3)) * cs(3));
  for (int x = 1; x <= 3; ++x) tb.COSORF(x) = cs(x) / cn;
  // A surface whose index sum is not 1, 2 or 3 has no frame: such a run would
  // move its ions along a zero direction, so it is refused here.
  const int cls = orientation_class();
  if (cls < 1 || cls > 3) {
    rec::fail("run refused: the surface (" + std::to_string(cs(1)) + " " + std::to_string(cs(2)) + " " +
              std::to_string(cs(3)) + ") has no frame (h+k+l = " + std::to_string(cls) +
              ", not 1, 2 or 3)");
  }
  set_rotm(cls);
  if (st.iz.iz > 9) set_masks(cls);
}

namespace {

// Atoms that vibrate by half a lattice constant or more (a Debye
// temperature, a substrate mass or a lattice constant near 0) leave no
// lattice: the partner search would meet no atom, and the ions would fly on
// without end.
void check_thermal_vibrations() {
  const rs::RunState& st = rs::state();
  const double rms = std::sqrt(st.zlattd.zlattd);  // Angstrom
  if (rms < 0.5 * st.latt.alat) return;
  using vsk::num;
  rec::fail("run refused: the thermal vibrations of the substrate atoms (root mean square " + num(rms) +
            " Angstrom at t = " + num(st.targc.t) + " K, td = " + num(st.targc.td) + " K, mt = " + num(st.targc.mt) +
            ") reach half the lattice constant alat = " + num(st.latt.alat) + ": the crystal has no lattice left");
}

}  // namespace

void progress() {
  const rs::RunState& st = rs::state();
  Loop& lp = loop();
  const int old1 = st.old.old(1);
  const int todo = st.initc.nh - old1;
  // A continued run whose nh equals the histories it started from (the formula
  // would divide by zero) counts as complete.
  const int p = todo != 0 ? static_cast<int>(double(lp.nhdone - old1) / double(todo) * 100.1) : 100;
  const int nprog = st.wrirea.nprog;
  if (nprog > 0) {
    const int step = static_cast<int>(100.1 / nprog);
    for (int k = 1; k <= nprog; ++k) {
      if (lp.lastpct < k * step && p >= k * step) {
        rec::write(rec::kStdout, "(10X,I5,15X,I10)", p, lp.nhdone);
        if (lp.lastpct != 0) damage_profile();
      }
    }
  }
  lp.lastpct = p;
}

void run_histories() {
  const rs::RunState& st = rs::state();
  Loop& lp = loop();
  IonState& ion = lp.ion;
  for (;;) {
    // Top of a trajectory: the empirical free path first, then a pending
    // split copy or a new primary (whose path is drawn anew for its species).
    draw_free_path(ion, lp.ai);
    if (!resume(ion)) {
      const int next = lp.ai + 1 > st.initc.nspec ? 1 : lp.ai + 1;
      draw_free_path(ion, next);
      const double before = begin_primary(ion);
      choose_trajectory();
      // The damage probabilities of the dose reached and the fluence step
      // (the site classes of the trajectory follow at its start).
      damage_update(lp.ai, before, ion.WGHT);
      start_trajectory(ion, lp.ai);
    }
    // The lateral interval where the trajectory (or the resumed copy) stands.
    if (st.optc.iprint != 0) lp.jlat = lateral_interval(ion.YL);
    Fate f;
    do {
      f = step(ion);
    } while (f == Fate::Go);
    if (f == Fate::Stop) stop_bookkeeping(ion, lp.ai);

    progress();
    end_trajectory_record();
    damage_trajectory_end();
    if (!(lp.nhdone < st.initc.nh || lp.ai != st.initc.nspec)) break;
  }
}

void pro981() {
  refuse_damage_input();
  vsk::check_stopping();
  vsk::check_reach();
  // Marker bins and lateral intervals that the histograms and maps have no place for.
  check_markers();
  check_lateral_width();
  rs::RunState& st = rs::state();
  Tables& tb = tables();
  reset_loop();
  Loop& lp = loop();

  // 1. The <110> axis vectors to unit length; the console heading.
  for (auto& v : tb.ED0) v /= 1.4142135623730951;
  rec::write(rec::kStdout, "(10X,'start pro981')");
  rec::write(rec::kStdout, "(1X,'status of calculation in %',4X,'particle histories')");

  // 2 to 11.
  setup_constants();
  check_thermal_vibrations();
  make_loss_logs();

  // 12. The rerun file of an earlier run.
  st.rand.ixf = st.initc.ix0;
  std::int32_t nhdone = 0;
  rea971(st.wrirea.irea, st.wrirea.iunrr, st.wrirea.fnrr, nhdone);

  // 13. Run-start values.
  for (int i = 1; i <= 400; ++i) {
    lp.IVAC0(i) = st.storc.storc(i, 1);
    lp.IVACC0(i) = st.storc1.storc1(i);
    lp.IRECC0(i) = st.storc1.storc1(400 + i);
  }
  st.old.old(1) = nhdone;
  st.old.old(2) = st.countc.ncoll;

  // 14. The trajectory file (not in a continued run) and the marker files, on
  // the fixed units whose clashes the run input reader refuses.
  static_assert(kTrajUnit == vsk::kUnitTrajectory && kMarkerUnit == vsk::kUnitMarker);
  if (st.traj.itraj != 0 && st.wrirea.irea != 1) open_trajectory_file();
  if (st.optc.imark == 2) open_marker_files();
  // The incident points that the run input reader has read: nh of the run
  // input file, before a damage run sets nh to the histories it follows.
  lp.npts = st.inip.iinip != 0 ? std::min(std::max(st.initc.nh, 0), rs::kMaxIncident) : 0;
  // 15. The fluence of an ion and, with damage accumulation, the histories of the run.
  damage_setup();

  // 16. Counters and running sums.
  tb.minweight = 1.0 / ef::pow(2.0, double(st.split.nsplmx));
  lp.hist = nhdone;
  lp.hist_halves = 2 * std::int64_t(lp.natom) * nhdone;
  lp.nhdone = nhdone;
  st.runsum.fcoll = st.countc.ncoll;
  for (int k = 1; k <= 3; ++k) st.runsum.floatib(k) = st.countc.nback(k);
  st.runsum.ftrans = st.countc.ntrans;
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui) st.runsum.flichf(ui, uj) = st.chan.chan(ui, uj, 1);
  lp.fluence = 0.0;
  lp.ai = st.initc.nspec;

  run_histories();
  diagnostics_left_out();

  // End of the run.
  st.split1.sigdepth = sigdepth();
  damage_profile();
  std::int32_t done = lp.nhdone;
  // Into the temporary file; the main program puts it in place last.
  wri971(st.wrirea.iwri, st.wrirea.iunrr, st.wrirea.fnrr, done);
  st.initc.nh = lp.nhdone;
  close_trajectory_file();
  if (st.optc.imark == 2) close_marker_files();
  // The damage profile replaces the counted vacancies and recoils (the rerun
  // file keeps the counts).
  damage_replace();
  rec::write(rec::kStdout, "(10X,'end pro981')");
}

}  // namespace tr
