// Whole runs of the ion-history loop on small run input files (10 keV boron
// into (100) silicon: at 7 degrees tilt, at 0 degrees, and under 1000 A of
// amorphous silicon): every run completes, every history ends exactly once,
// the energy brought in is deposited or carried away up to a small residue,
// and the same input gives the same results. Also the loop's bookkeeping: a
// molecular ion, the progress lines, an incompatible rerun file, and a run
// continued from its rerun file following the histories of one long run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "../support/child.h"
#include "support.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/elloss.h"
#include "vsk981/transport/rerun.h"
#include "vsk981/transport/start.h"
#include "vsk981/transport/step.h"
#include "vsk981/transport/tables.h"

namespace {

const std::string kFixtures = std::string(VSK_SOURCE_DIR) + "/tests/fixtures/";

// Reads fixture <stem>.DAT (copied under a name of this test process) with
// the run input reader and builds the stopping table; the caller may then
// change the run state before pro981. Console lines are kept in *console.
void prepare(const std::string& stem, std::string* console = nullptr) {
  rs::reset();
  tr::reset_tables();
  tr::reset_loop();
  const std::string copy = vsktest::own_name(stem.substr(0, 3).c_str(), ".DAT");
  vsktest::spit(copy, vsktest::slurp(kFixtures + stem + ".DAT"));
  rs::RunState& st = rs::state();
  st.inout.iuinp = 7;
  st.inout.finp.assign(copy);
  const std::string out = vsktest::captured([] {
    vsk::in981();
    vsk::sec971();
  });
  if (console) *console = out;
  std::remove(copy.c_str());
  st.wrirea.iwri = 0;  // no rerun file unless a test asks for one
  st.wrirea.fnrr.assign(vsktest::own_name("R", ".ST"));
}

// The histories, and the new rerun state put in place as the program's last step does.
std::string run() {
  return vsktest::captured([] {
    tr::pro981();
    tr::put_rerun_in_place();
  });
}

// Weight of the split copies still pending when the run ended (they are not
// followed): the copy of the running level when its twin has not split
// again, and every lower level whose copy is pending.
double pending_weight(double* energy = nullptr) {
  const tr::Loop& lp = tr::loop();
  const rs::RunState& st = rs::state();
  double w = 0.0, e = 0.0;
  const int a = lp.level;
  for (int b = a; b >= 1; --b) {
    const bool pending = (b == a) ? lp.NNSPLD(b) == 1 : lp.NNSPLD(b) == 0;
    if (!pending) continue;
    const double wa = st.initc.nat(lp.ai) * lp.stack(b).WGHT;
    w += wa;
    e += wa * lp.stack(b).E;
  }
  if (energy) *energy = e;
  return w;
}

struct Totals {
  double stopped = 0.0, back = 0.0, trans = 0.0;  // atoms
  double deposited = 0.0, carried = 0.0;          // eV
  double mean_depth = 0.0;                        // A
};

Totals totals() {
  const rs::RunState& st = rs::state();
  Totals t;
  for (int i = 1; i <= 400; ++i) {
    for (int k = 1; k <= st.initc.nspec; ++k) t.stopped += st.storc.storc(i, 6 + k);
    for (int c = 2; c <= 5; ++c) t.deposited += st.storc.storc(i, c);
  }
  for (int k = 1; k <= st.initc.nspec; ++k) {
    t.back += st.runsum.floatib(k);
    t.carried += st.countc.eback(k);
  }
  t.trans = st.runsum.ftrans;
  t.carried += st.countc.etrans;
  double ws = 0.0;
  for (int i = 1; i <= 400; ++i) ws += st.storc.storc(i, 7);
  t.mean_depth = st.sum.sum(1, 1) / ws;  // single species: the moment sums carry WGHT = Wa
  return t;
}

struct Case {
  const char* stem;
  double min_depth, max_depth;  // bounds of the mean depth (A), loose physical sanity
};

// As a failure names the case: "B10S, mean depth from 250 to 550 A".
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.stem << ", mean depth from " << c.min_depth << " to " << c.max_depth << " A";
}

class Runs : public ::testing::TestWithParam<Case> {};

TEST_P(Runs, CompletesBalancesAndRepeats) {
  const Case c = GetParam();
  prepare(c.stem);
  const std::string out = run();
  const rs::RunState& st = rs::state();
  const tr::Loop& lp = tr::loop();
  EXPECT_NE(out.find("          start pro981\n status of calculation in %    particle histories\n"), std::string::npos);
  EXPECT_NE(out.find("            100                      300\n          end pro981\n"), std::string::npos) << out;
  EXPECT_EQ(st.initc.nh, 300);
  EXPECT_EQ(lp.nhdone, 300);

  // Every history ends exactly once: in weighted atoms, stopped + backscattered
  // + transmitted + the copies pending at the end = the histories started.
  double pending_e = 0.0;
  const double pend = pending_weight(&pending_e);
  const Totals t = totals();
  EXPECT_NEAR(t.stopped + t.back + t.trans + pend, lp.hist, 1e-9);
  EXPECT_LE(pend, 1.0);  // at most the rest of the last ion

  // Energy: 300 ions of 10 keV in; out the deposited columns 2 to 5, the
  // energy carried away and the pending copies' energy. The booking is not
  // exactly conservative: an ion that leaves after a collision flight takes
  // the energy after that step's electronic loss, and the loss itself is not
  // deposited (in these runs only in amorphous mode: about 63 eV for the six
  // ions backscattered from the amorphous layer, 2e-5 of the energy in, and
  // nothing in the crystal runs, whose ions reach the surface in free
  // flights); a reflection at a face would add es to column 2 and keep the
  // energy. 1e-4 of the energy in bounds both here.
  const double e_in = lp.hist * 10000.0;
  const double residue = e_in - t.deposited - t.carried - pending_e;
  EXPECT_LT(std::fabs(residue), 1e-4 * e_in) << "residue " << residue << " eV of " << e_in;
  std::printf("%s: stopped %.4f back %.4f trans %.4f pending %.4f; mean depth %.1f A; "
              "energy residue %.3f eV (%.2e of %.0f)\n",
              c.stem, t.stopped, t.back, t.trans, pend, t.mean_depth, residue, residue / e_in, e_in);
  EXPECT_GT(t.mean_depth, c.min_depth);
  EXPECT_LT(t.mean_depth, c.max_depth);

  // The same input gives the same results.
  const rs::RunState first = st;
  prepare(c.stem);
  run();
  EXPECT_TRUE(rs::state() == first);
  EXPECT_EQ(rs::state().storc, first.storc);
  EXPECT_EQ(rs::state().raset1, first.raset1);
}

// 7 degrees off-axis and under 1000 A of amorphous silicon boron stops near
// 350-400 A; at 0 degrees it channels along <100> and goes far deeper.
INSTANTIATE_TEST_SUITE_P(Boron10keV, Runs,
                         ::testing::Values(Case{"B10S", 250.0, 550.0}, Case{"B10C", 600.0, 3000.0},
                                           Case{"B10A", 250.0, 550.0}),
                         [](const auto& info) { return std::string(info.param.stem); });

TEST(Channeling, ZeroDegreesGoesDeeper) {
  prepare("B10S");
  run();
  const Totals tilted = totals();
  const double sig7 = rs::state().split1.sigdepth;
  prepare("B10C");
  run();
  const Totals axial = totals();
  EXPECT_GT(axial.mean_depth, 1.8 * tilted.mean_depth);
  EXPECT_GT(rs::state().split1.sigdepth, sig7);
}

TEST(AmorphousLayer, IonsStopInTheLayer) {
  prepare("B10A");
  run();
  const rs::RunState& st = rs::state();
  double in_layer = 0.0, all = 0.0;
  for (int i = 1; i <= 400; ++i) {
    all += st.storc.storc(i, 7);
    if (i * st.cwidth.cw <= 1000.0) in_layer += st.storc.storc(i, 7);
  }
  EXPECT_GT(in_layer / all, 0.95);
}

// Without splitting every weight is 1: the counts are whole histories.
TEST(Runs, WholeHistoriesWithoutSplitting) {
  prepare("B10S");
  rs::state().split.nsplmx = 0;
  run();
  const Totals t = totals();
  EXPECT_EQ(t.stopped + t.back + t.trans, 300.0);
  EXPECT_EQ(rs::state().countc.nback(1) + rs::state().countc.ntrans, static_cast<int>(t.back + t.trans));
}

// A molecule of one boron and two fluorine atoms into amorphous silicon:
// each ion is two trajectories, counted 1/3 and 2/3; the run ends after a
// trajectory of the second species.
TEST(Molecule, SpeciesTakeTurns) {
  prepare("B10A");
  rs::RunState& st = rs::state();
  st.initc.nspec = 2;
  st.initc.nat(2) = 2;
  st.initc.z1(2) = 9.0;
  st.initc.m1(2) = 19.0;
  st.initc.e0(2) = 10000.0;
  st.lamb.alamb(2) = 0.95;
  for (int l = 1; l <= 2; ++l) st.lambl.alambl(l, 2) = 0.95;
  st.initc.nh = 40;
  st.split.nsplmx = 0;
  vsk::sec971();  // the table of the second species
  run();
  double stopped[3] = {0, 0, 0};
  for (int i = 1; i <= 400; ++i)
    for (int k = 1; k <= 2; ++k) stopped[k] += st.storc.storc(i, 6 + k);
  EXPECT_EQ(stopped[1] + st.runsum.floatib(1), 40.0);      // 40 boron atoms
  EXPECT_EQ(stopped[2] + st.runsum.floatib(2), 80.0);      // 80 fluorine atoms
  EXPECT_EQ(tr::loop().ai, 2);
  EXPECT_NEAR(tr::loop().hist, 40.0, 1e-12);
}

// With the time-integral correction a collision just below the surface can
// set the ion back above it (XD < 0) while it moves inward, before any step
// has taken its layer position from its depth: the layer position is still
// the start value 2. A target without amorphous layers has only position 1,
// the substrate, and the step above the surface is taken there.
TEST(TimeIntegral, IonSetBackAboveTheSurfaceStepsInTheSubstrate) {
  // A whole run: 50 histories of 10 keV boron at 7 degrees meet such
  // collisions; every history ends once and the sums stay numbers.
  prepare("B10S");
  rs::RunState& st = rs::state();
  st.ielstr.itau = 1;
  st.initc.nh = 50;
  run();
  const Totals t = totals();
  EXPECT_NEAR(t.stopped + t.back + t.trans + pending_weight(), tr::loop().hist, 1e-9);
  EXPECT_TRUE(std::isfinite(t.mean_depth));
  EXPECT_GT(t.mean_depth, 250.0);
  EXPECT_LT(t.mean_depth, 550.0);
  for (int m = 1; m <= 10; ++m) EXPECT_TRUE(std::isfinite(st.sum.sum(1, m))) << m;

  // One such step, on the constants of that run.
  tr::Loop& lp = tr::loop();
  lp.ai = 1;
  tr::IonState& ion = lp.ion;
  ion.WGHT = 1.0;
  ion.E = 5000.0;
  ion.IE = tr::energy_row(ion.E, tr::tables().DE0(1));
  ion.JLAY = 2;  // as the start leaves it
  ion.XP = {{-0.01, 1.0, 1.0}};
  ion.COSD = {{1.0, 0.0, 0.0}};
  tr::target_frame(ion);
  ion.ID = 1;
  lp.lay = 0;
  tr::step(ion);
  EXPECT_EQ(lp.lay, 1);
  EXPECT_EQ(ion.ISL, 1);
  EXPECT_TRUE(std::isfinite(ion.E));
  EXPECT_TRUE(std::isfinite(ion.XD));
}

TEST(Progress, Thresholds) {
  vsktest::silicon_boron();
  rs::RunState& st = rs::state();
  tr::Loop& lp = tr::loop();
  st.initc.nh = 100;
  st.wrirea.nprog = 3;  // thresholds 33, 66, 99
  lp.lastpct = 30;
  lp.nhdone = 70;
  std::string out = vsktest::captured([] { tr::progress(); });
  EXPECT_EQ(out, "             70                       70\n             70                       70\n");
  EXPECT_EQ(lp.lastpct, 70);
  lp.nhdone = 71;
  EXPECT_EQ(vsktest::captured([] { tr::progress(); }), "");
  // p = int(done/total * 100.1): 99 of 100 histories give 99.099 -> 99.
  lp.nhdone = 99;
  EXPECT_EQ(vsktest::captured([] { tr::progress(); }), "             99                       99\n");
  // No lines with nprog <= 0, but the per-cent value still follows.
  st.wrirea.nprog = 0;
  lp.lastpct = 0;
  lp.nhdone = 50;
  EXPECT_EQ(vsktest::captured([] { tr::progress(); }), "");
  EXPECT_EQ(lp.lastpct, 50);
  // A continued run with nothing left to do counts as complete.
  st.old.old(1) = 100;
  tr::progress();
  EXPECT_EQ(lp.lastpct, 100);
  // A continued run asked for fewer histories in all than its rerun file had
  // done: p = int(1/(60 - 100) * 100.1) = int(-2.5025) = -2, below every
  // threshold, so no line.
  st.initc.nh = 60;
  st.wrirea.nprog = 10;
  lp.lastpct = 0;
  lp.nhdone = 101;
  EXPECT_EQ(vsktest::captured([] { tr::progress(); }), "");
  EXPECT_EQ(lp.lastpct, -2);
}

TEST(Rerun, IncompatibleFileRunsNoHistory) {
  prepare("B10A");
  rs::RunState& st = rs::state();
  const std::string name = vsktest::own_name("R", ".ST");
  vsktest::spit(name, "version 97/1D (01/99)\n");
  st.wrirea.irea = 1;
  st.wrirea.iwri = 1;
  std::string message;
  const std::string out = vsktest::captured([&] {
    try {
      tr::pro981();
    } catch (const rec::Error& e) {
      message = e.what();
    }
  });
  EXPECT_EQ(out,
            "          start pro981\n"
            " status of calculation in %    particle histories\n"
            "     !!incompatible Velmora-SKAD version: no rerun!!\n");
  EXPECT_EQ(message, "incompatible rerun file: its version line is not \"version 98/1D (03/00)\", unit 14, file " + name);
  EXPECT_EQ(st.iterc.icm, 0);
  EXPECT_FALSE(rec::is_open(14));
  EXPECT_EQ(vsktest::slurp(name), "version 97/1D (01/99)\n");  // not overwritten
  std::remove(name.c_str());
}

// A run of 150 histories saved in its rerun file and continued to 300
// follows the same histories as one run of 300: the generator continues its
// sequence, and the counters and sums come out the same. Without splitting:
// the splitting intensities are not in the rerun file and start afresh in a
// continued run, so a split run repeats the long run only statistically.
// Amorphous mode only here (a layer thicker than any range): its Box-Muller
// draws of the free path always stand at the start of a pair between
// trajectories.
TEST(Rerun, ContinuedRunFollowsTheSameHistories) {
  auto setup = [](int nh, int irea, int iwri) {
    prepare("B10A");
    rs::RunState& st = rs::state();
    st.layer.ttl(2) = 100000.0;
    st.split.nsplmx = 0;
    st.initc.nh = nh;
    st.wrirea.irea = irea;
    st.wrirea.iwri = iwri;
  };
  setup(300, 0, 0);
  run();
  const rs::RunState whole = rs::state();

  setup(150, 0, 1);
  run();
  EXPECT_EQ(rs::state().initc.nh, 150);
  setup(300, 1, 1);
  run();
  const rs::RunState& cont = rs::state();
  EXPECT_EQ(cont.raset1, whole.raset1);  // the same numbers drawn in all
  EXPECT_EQ(cont.countc.ncoll, whole.countc.ncoll);
  EXPECT_EQ(cont.countc.nback, whole.countc.nback);
  EXPECT_EQ(cont.iterc, whole.iterc);
  EXPECT_EQ(cont.n2, whole.n2);
  EXPECT_EQ(cont.sum, whole.sum);  // exact: the moment sums are carried with 18 digits
  EXPECT_EQ(cont.initc.nh, 300);
  EXPECT_EQ(cont.old.old(1), 150);
  for (int i = 1; i <= 400; ++i)
    for (int c = 1; c <= 12; ++c) {
      const double w = whole.storc.storc(i, c);
      // Carried with 8 significant digits (E15.8) at the break: the sums then
      // differ by the rounding of the first half, at most half a unit of its
      // 8th digit, 5e-8 of its value, which is below the whole's.
      ASSERT_NEAR(cont.storc.storc(i, c), w, 5e-8 * std::fabs(w) + 1e-12) << i << " " << c;
    }
  std::remove(std::string(cont.wrirea.fnrr.trimmed()).c_str());
}

// The same in crystal mode (7 degrees, no splitting, a break near 50 of 100
// histories). The Box-Muller toggle of the thermal vibrations is not in the
// rerun file: a continued run starts it afresh, which pairs the deviates as
// the long run does only when the toggle stood at the start of a pair at the
// break. The break is the first count from 50 down after which it does
// (about half of them), so the histories agree.
TEST(Rerun, ContinuedCrystalRunFollowsTheSameHistories) {
  auto setup = [](int nh, int irea, int iwri) {
    prepare("B10S");
    rs::RunState& st = rs::state();
    st.split.nsplmx = 0;
    st.initc.nh = nh;
    st.wrirea.irea = irea;
    st.wrirea.iwri = iwri;
  };
  setup(100, 0, 0);
  run();
  const rs::RunState whole = rs::state();
  int at = 50;
  for (;; --at) {
    ASSERT_GT(at, 30) << "no break with the toggle at the start of a pair";
    setup(at, 0, 1);
    run();
    if (tr::loop().ion.KRAND == 1) break;
  }
  setup(100, 1, 1);
  run();
  const rs::RunState& cont = rs::state();
  EXPECT_EQ(cont.raset1, whole.raset1);
  EXPECT_EQ(cont.countc.ncoll, whole.countc.ncoll);
  EXPECT_EQ(cont.countc.nback, whole.countc.nback);
  EXPECT_EQ(cont.iterc, whole.iterc);
  EXPECT_EQ(cont.sum, whole.sum);
  std::remove(std::string(cont.wrirea.fnrr.trimmed()).c_str());
}

// The simulator program runs the histories as its third stage, leaves the
// rerun file that the run input file asks for, and ends with the report.
TEST(Frame, ProgramRunsTheHistoriesAfterTheStoppingTable) {
  for (const char* ext : {".DAT", ".IN"}) vsktest::spit(std::string("B10A") + ext, vsktest::slurp(kFixtures + "B10A" + ext));
  std::remove("B10A.ST");
  const auto r = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp("B10A.IN"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string want =
      "          start in981\n"
      "          reading from input file     B10A.DAT      \n"
      "          input file closed\n"
      "          end in981\n"
      "          start sec971\n"
      "          end sec971\n"
      "          start pro981\n"
      " status of calculation in %    particle histories\n";
  for (int p = 10; p <= 100; p += 10) {
    want += rec::format_i(p, 15) + std::string(15, ' ') + rec::format_i(3 * p, 10) + "\n";
  }
  want +=
      "          end pro981\n"
      "          start out981\n"
      "          writing to output file     B10A.OUT      \n"
      "          writing to output file     B10A.1D1      \n"
      "          output file   B10A.1D1         closed\n"
      "          output file   B10A.OUT         closed\n"
      "          end out981\n";
  EXPECT_EQ(r.out, want);
  // iz = 1, no 2-D statistics, no markers: 1371 records before the damage profile's 400.
  const std::string st = vsktest::slurp("B10A.ST");
  EXPECT_EQ(std::count(st.begin(), st.end(), '\n'), 1771);
  EXPECT_EQ(st.substr(0, 29), "version 98/1D (03/00)       \n");
}

}  // namespace
