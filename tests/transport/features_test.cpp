// Whole runs of the history loop with the optional features on: the marker
// planes of the BF2O fixture, the marker look-ahead, the trajectory file in
// both modes, the 2-D statistics with the lateral stop and the entrance-cell
// counts, and a continued run that carries the marker and 2-D accumulators.
// Each run completes and repeats itself exactly; the accumulators agree with
// the depth histograms that the same bookings fill.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../support/child.h"
#include "support.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/marker.h"
#include "vsk981/transport/rerun.h"
#include "vsk981/transport/trajfile.h"

namespace {

const std::string kFixtures = std::string(VSK_SOURCE_DIR) + "/tests/fixtures/";

// Reads fixture <stem>.DAT with the run input reader and builds the stopping
// table; the caller may change the run state before the run.
void prepare(const std::string& stem) {
  rs::reset();
  tr::reset_tables();
  tr::reset_loop();
  const std::string copy = vsktest::own_name(stem.substr(0, 3).c_str(), ".DAT");
  vsktest::spit(copy, vsktest::slurp(kFixtures + stem + ".DAT"));
  rs::RunState& st = rs::state();
  st.inout.iuinp = 7;
  st.inout.finp.assign(copy);
  vsktest::captured([] {
    vsk::in981();
    vsk::sec971();
  });
  std::remove(copy.c_str());
  st.wrirea.iwri = 0;
  st.wrirea.fnrr.assign(vsktest::own_name("R", ".ST"));
}

// The histories, and the new rerun state put in place as the program's last step does.
std::string run() {
  return vsktest::captured([] {
    tr::pro981();
    tr::put_rerun_in_place();
  });
}

bool completed(const std::string& out) { return out.find("          end pro981\n") != std::string::npos; }

// Sum over one marker and direction of both azimuth halves at the cells that
// f selects (energy bin, angle bin).
template <class F>
long marker_sum(int m, int d, F f) {
  const rs::RunState& st = rs::state();
  long n = 0;
  for (int ie = 1; ie <= rs::kEnergyBins; ++ie)
    for (int ia = 1; ia <= rs::kAngleBins; ++ia)
      if (f(ie, ia)) n += st.stormc.stormc(m, ie, ia, d) + st.storm1.storm1(m, ie, ia, d);
  return n;
}

// The records of a direct-access file of records of recl characters.
std::vector<std::string> records(const std::string& name, int recl) {
  const std::string f = vsktest::slurp(name);
  std::vector<std::string> r;
  for (std::size_t at = 0; at + recl < f.size() + 1; at += recl + 1) r.push_back(f.substr(at, recl));
  return r;
}

std::vector<double> fields(const std::string& rec) {
  std::istringstream s(rec);
  std::vector<double> v;
  double x;
  while (s >> x) v.push_back(x);
  return v;
}

// Marker planes 1 at depth d1 and 2 at d2 (Angstrom) with bins of 500 eV up
// to 20 keV and of 5 degrees, and marker files of this process's own.
void two_planes(double d1, double d2, int imark) {
  rs::RunState& st = rs::state();
  st.optc.imark = imark;
  st.markp.nmark = 2;
  st.markp.imkf = 1;
  const double d[2] = {d1, d2};
  for (int m = 1; m <= 2; ++m) {
    vsktest::marker_plane(m, d[m - 1], 500.0, 20000.0, 5.0);
    st.markf.markf(m).assign(vsktest::own_name(m == 1 ? "MA" : "MB", ".MK"));
    std::remove(std::string(st.markf.markf(m).trimmed()).c_str());
  }
}

// BF2O: a BF2 molecule through SiO2 into silicon with its two marker planes
// (54.3 and 271.5 Angstrom). Every crossing adds one to its energy-angle bin,
// one to the angle total of its energy bin and one to the energy total of its
// angle bin, so the three sums of every marker and direction agree (here no
// energy reaches the total bin 42 itself: 0.999 emax falls into bin 41); a
// backscattered trajectory is an outward crossing of marker 1.
TEST(MarkerRuns, MoleculeThroughTwoPlanes) {
  prepare("BF2O");
  ASSERT_TRUE(completed(run()));
  const rs::RunState& st = rs::state();
  for (int m = 1; m <= 2; ++m)
    for (int d = 1; d <= 2; ++d) {
      const long cells = marker_sum(m, d, [](int ie, int ia) { return ie < 42 && ia <= 21; });
      EXPECT_EQ(marker_sum(m, d, [](int ie, int ia) { return ie < 42 && ia == 22; }), cells) << m << d;
      EXPECT_EQ(marker_sum(m, d, [](int ie, int ia) { return ie == 42 && ia <= 21; }), cells) << m << d;
      EXPECT_EQ(marker_sum(m, d, [](int ie, int ia) { return ie == 1 || ia == 1 || (ie == 42 && ia == 22); }), 0);
    }
  // 400 trajectories start above plane 1; nearly all pass it.
  const long in1 = marker_sum(1, 1, [](int, int ia) { return ia == 22; });
  EXPECT_GT(in1, 350);
  EXPECT_LE(in1, 400 + marker_sum(1, 2, [](int, int ia) { return ia == 22; }));
  const double back = st.runsum.floatib(1) + st.runsum.floatib(2) / 2.0;  // trajectories, weight 1
  EXPECT_GE(marker_sum(1, 2, [](int, int ia) { return ia == 22; }), back);
  EXPECT_GT(marker_sum(2, 1, [](int, int ia) { return ia == 22; }), 0);
  for (int m = 3; m <= 5; ++m)
    EXPECT_EQ(marker_sum(m, 1, [](int, int) { return true; }) + marker_sum(m, 2, [](int, int) { return true; }), 0);
  EXPECT_EQ(st.markp.imkf, 0);

  const rs::RunState first = st;
  prepare("BF2O");
  run();
  EXPECT_TRUE(rs::state() == first);
}

// With one plane the look-ahead stops every ion at its first collision or
// free flight, and no crossing inside the target is counted; the marker
// files are written and hold no crossing.
TEST(MarkerRuns, LookAheadWithOnePlaneStopsEveryIon) {
  prepare("B10S");
  rs::RunState& st = rs::state();
  st.split.nsplmx = 0;
  two_planes(100.0, 200.0, 2);
  st.markp.nmark = 1;
  st.optc.imasel = 1;
  st.projc.fproj = 1.0;
  ASSERT_TRUE(completed(run()));
  double stopped = 0.0;
  for (int i = 1; i <= 400; ++i) stopped += st.storc.storc(i, 7);
  EXPECT_EQ(stopped, 300.0);
  EXPECT_LE(st.iterc.icm, 300);   // at most one collision per ion
  EXPECT_LT(st.sum.sum(1, 1) / 300.0, 3.0);  // within the first cell (2.715 A)
  EXPECT_EQ(marker_sum(1, 1, [](int, int) { return true; }) + marker_sum(1, 2, [](int, int) { return true; }), 0);
  const auto r = records(std::string(st.markf.markf(1).trimmed()), 132);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].substr(0, 6), "    0 ");
  std::remove(std::string(st.markf.markf(1).trimmed()).c_str());
}

// Planes at 0 and 5000 A: an ion stops as soon as its range estimate, R =
// fproj patl91 (407 A for boron at 10 keV), no longer reaches either plane,
// so the ions stop shallower than without the look-ahead. Each crossing of
// the marker files is one record (E, XP/alat, COSD), as many as the
// histograms count.
TEST(MarkerRuns, LookAheadBetweenTwoPlanesAndTheMarkerFiles) {
  prepare("B10S");
  rs::state().initc.nh = 100;
  run();
  const double free_depth = rs::state().sum.sum(1, 1);
  prepare("B10S");
  rs::RunState& st = rs::state();
  st.initc.nh = 100;
  two_planes(0.0, 5000.0, 2);
  st.optc.imasel = 1;
  st.projc.fproj = 1.0;
  ASSERT_TRUE(completed(run()));
  EXPECT_LT(st.sum.sum(1, 1), 0.8 * free_depth);
  for (int m = 1; m <= 2; ++m) {
    const std::string name(st.markf.markf(m).trimmed());
    const auto r = records(name, 132);
    ASSERT_GE(r.size(), 2u);
    const long booked = marker_sum(m, 1, [](int, int ia) { return ia == 22; }) +
                        marker_sum(m, 2, [](int, int ia) { return ia == 22; });
    EXPECT_EQ(static_cast<long>(r.size()) - 2, booked) << m;
    EXPECT_EQ(std::stol(r[1]), booked);
    for (std::size_t n = 2; n < r.size(); ++n) {
      const auto v = fields(r[n]);
      ASSERT_EQ(v.size(), 7u);
      EXPECT_GT(v[0], 0.0);  // the energy
      EXPECT_NEAR(v[4] * v[4] + v[5] * v[5] + v[6] * v[6], 1.0, 1e-6);  // a unit direction, F17.8
    }
    std::remove(name.c_str());
  }
  // Plane 1 at the surface counts the inward crossings of the first collision
  // of every trajectory that starts in slab 1, and the backscattered ions outward.
  EXPECT_GT(marker_sum(1, 1, [](int, int ia) { return ia == 22; }), 80);
}

// The trajectory file in points mode, every tenth trajectory: its start
// point (depth 0, energy 10 keV split into the two parts) and then every
// collision; record 1 holds the number of the last record.
TEST(TrajectoryRuns, PointsOfEveryTenthTrajectory) {
  const std::string name = vsktest::own_name("T", ".TRJ");
  auto once = [&] {
    prepare("B10S");
    rs::RunState& st = rs::state();
    st.traj.itraj = 1;
    st.initc.nh = 100;
    st.traj.ntraj = 10;
    st.traj.ntrcl = 1;
    st.traj.trafj.assign(name);
    st.traj.xdl = 0.0;
    st.traj.xdh = 1e6;
    std::remove(name.c_str());
    EXPECT_TRUE(completed(run()));
    const std::string f = vsktest::slurp(name);
    std::remove(name.c_str());
    return f;
  };
  const std::string f = once();
  const rs::RunState first = rs::state();
  EXPECT_EQ(once(), f);
  EXPECT_TRUE(rs::state() == first);
  ASSERT_EQ(f.size() % 81, 0u);
  const std::size_t n = f.size() / 81;
  EXPECT_EQ(std::stoul(f.substr(0, 5)), n);
  int starts = 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto v = fields(f.substr(k * 81, 80));
    ASSERT_EQ(v.size(), 5u);
    EXPECT_GE(v[0], 0.0);
    if (v[0] == 0.0 && std::fabs(v[3] + v[4] - 10000.0) < 0.02) ++starts;
  }
  EXPECT_EQ(starts, 10);  // 100 primaries; split copies are not new trajectories
  EXPECT_GT(n, 1000u);
}

// The depth window and every fifth collision; the segment mode writes unit vectors.
TEST(TrajectoryRuns, WindowAndSegments) {
  const std::string name = vsktest::own_name("T", ".TRJ");
  for (int itraj : {1, 2}) {
    prepare("B10S");
    rs::RunState& st = rs::state();
    st.initc.nh = 100;
    st.traj.itraj = itraj;
    st.traj.ntraj = 1;
    st.traj.ntrcl = 5;
    st.traj.trafj.assign(name);
    st.traj.xdl = 100.0;
    st.traj.xdh = 200.0;
    std::remove(name.c_str());
    ASSERT_TRUE(completed(run()));
    const std::string f = vsktest::slurp(name);
    std::remove(name.c_str());
    const std::size_t n = f.size() / 81;
    ASSERT_GT(n, 100u);
    EXPECT_EQ(std::stoul(f.substr(0, 5)), n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto v = fields(f.substr(k * 81, 80));
      if (itraj == 1) {
        ASSERT_EQ(v.size(), 5u);
        EXPECT_GE(v[0], 100.0 - 0.005);
        EXPECT_LE(v[0], 200.0 + 0.005);
      } else {
        ASSERT_EQ(v.size(), 3u);
        // |d|/(|d| + 1e-8) for segments of at least 1e-2 A.
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 2e-6) << k;
      }
    }
  }
}

// 2-D statistics: every map sums to the depth histogram that the same
// bookings fill (the nuclear map without the binding energy of the front
// surface, booked in interval 1 only), the unused rows and columns stay 0,
// and the run repeats itself.
TEST(TwoDRuns, MapsAgreeWithTheDepthHistograms) {
  auto once = [] {
    prepare("B10S");
    rs::RunState& st = rs::state();
    st.initc.nh = 100;
    st.optc.iprint = 1;
    st.cwidth.cwh = 10.0;
    st.cwidth.cwhsc = 10.0;
    EXPECT_TRUE(completed(run()));
  };
  once();
  const rs::RunState& st = rs::state();
  auto map_rows = [](const rs::Map2d& a, int from) {
    double s = 0.0;
    for (int i = from; i <= 400; ++i)
      for (int j = -30; j <= 30; ++j) s += a(i, j);
    return s;
  };
  auto cols = [&](int from, std::initializer_list<int> c) {
    double s = 0.0;
    for (int i = from; i <= 400; ++i)
      for (int k : c) s += st.storc.storc(i, k);
    return s;
  };
  auto near = [](double a, double b) { EXPECT_NEAR(a, b, 1e-9 * std::fabs(b)); };
  near(map_rows(st.stor22.par2d, 1), cols(1, {7}));
  near(map_rows(st.stor21.vac2d, 1), cols(1, {1}));
  near(map_rows(st.stor22.rec2d, 1), cols(1, {6}));
  near(map_rows(st.stor21.ele2d, 1), cols(1, {3, 4}));
  near(map_rows(st.stor21.nuc2d, 2), cols(2, {2, 5}));
  EXPECT_LT(map_rows(st.stor21.nuc2d, 1), cols(1, {2, 5}));  // es1 of the ions at the surface
  EXPECT_GT(map_rows(st.stor22.par2d, 1), 0.0);
  for (const rs::Map2d* m : {&st.stor21.vac2d, &st.stor21.nuc2d, &st.stor21.ele2d, &st.stor22.rec2d, &st.stor22.par2d}) {
    for (int i = 0; i <= 401; ++i)
      for (int j : {-33, -32, -31, -1, 0, 31}) EXPECT_EQ((*m)(i, j), 0.0) << i << " " << j;
    for (int j = -33; j <= 31; ++j) EXPECT_EQ((*m)(0, j) + (*m)(401, j), 0.0);
  }
  // Both sides of the beam receive ions.
  double pos = 0.0, neg = 0.0;
  for (int i = 1; i <= 400; ++i) {
    for (int j = 1; j <= 30; ++j) pos += st.stor22.par2d(i, j);
    for (int j = -30; j <= -2; ++j) neg += st.stor22.par2d(i, j);
  }
  EXPECT_GT(pos, 10.0);
  EXPECT_GT(neg, 10.0);
  const rs::RunState first = st;
  once();
  EXPECT_TRUE(rs::state() == first);
}

// The lateral stop tests YL > yc1 alone: with yc1 = 30 A no ion comes to rest
// at 40 A or beyond on the positive side (a step moves the ion by a few
// Angstrom at most), while the negative side is not limited.
TEST(TwoDRuns, LateralStopOnThePositiveSideOnly) {
  prepare("B10S");
  rs::RunState& st = rs::state();
  st.optc.iprint = 1;
  st.cwidth.cwh = 10.0;
  st.projc.yc1 = 30.0;
  st.initc.nh = 150;
  ASSERT_TRUE(completed(run()));
  double at4 = 0.0, beyond = 0.0, far_neg = 0.0;
  for (int i = 1; i <= 400; ++i) {
    at4 += st.stor22.par2d(i, 4);  // 30 <= y < 40
    for (int j = 5; j <= 30; ++j) beyond += st.stor22.par2d(i, j);
    for (int j = -30; j <= -6; ++j) far_neg += st.stor22.par2d(i, j);  // y < -40
  }
  EXPECT_GT(at4, 20.0);
  EXPECT_EQ(beyond, 0.0);
  EXPECT_GT(far_neg, 5.0);
}

// Entrance cells (iz = 10, 0 degrees, no splitting): an ion that stops
// without having dechanneled counts in chan(ui, uj, 1) of its cell, one that
// dechanneled in dechmp and dechf, so every stopped ion is in one of them and
// the backscattered ones at most in the second. The 2-D maps are filled
// beside them.
TEST(TwoDRuns, EntranceCellCounts) {
  prepare("B10C");
  rs::RunState& st = rs::state();
  st.iz.iz = 10;
  st.split.nsplmx = 0;
  st.optc.iprint = 1;
  st.cwidth.cwh = 2.0;
  st.projc.xc1 = 100.0;  // the ions stop at 100 A, many still channeled
  ASSERT_TRUE(completed(run()));
  double stopped = 0.0, dech = 0.0, dechmp = 0.0, channeled = 0.0;
  for (int i = 1; i <= 400; ++i) {
    stopped += st.storc.storc(i, 7);
    dech += st.dechan.dechf(i, 1);
    for (int uj = -6; uj <= 6; ++uj)
      for (int ui = -6; ui <= 6; ++ui) dechmp += st.dechan.dechmp(i, ui, uj);
  }
  int masked_hits = 0;
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui) {
      const int c = st.chan.chan(ui, uj, 1);
      if (c == -1) {
        masked_hits += st.runsum.flichf(ui, uj) != -1.0;
        continue;
      }
      EXPECT_EQ(c, static_cast<int>(st.runsum.flichf(ui, uj)));
      channeled += c;
    }
  EXPECT_EQ(masked_hits, 0);  // the start region lies inside the symmetry region
  EXPECT_EQ(dech, dechmp);
  EXPECT_GE(channeled + dech, stopped);
  EXPECT_LE(channeled + dech, stopped + st.runsum.floatib(1));
  EXPECT_GT(channeled, 10.0);
  EXPECT_GT(dech, 10.0);
}

// A run saved after 150 histories and continued to 300 with marker planes,
// 2-D statistics and the trajectory file (amorphous mode, as in the rerun
// tests of the loop): the marker counters come out exactly as in one run of
// 300, the maps within the 8 digits that carry them, the crossing records
// of both runs' marker files add up to the long run's, and the continued run
// writes no trajectory file.
TEST(Continued, MarkerAndMapAccumulatorsCarryOver) {
  const std::string traj = vsktest::own_name("T", ".TRJ");
  auto setup = [&](int nh, int irea, int iwri) {
    prepare("B10A");
    rs::RunState& st = rs::state();
    st.layer.ttl(2) = 100000.0;
    st.split.nsplmx = 0;
    st.initc.nh = nh;
    st.wrirea.irea = irea;
    st.wrirea.iwri = iwri;
    st.optc.iprint = 1;
    st.cwidth.cwh = 10.0;
    two_planes(100.0, 300.0, 2);
    st.traj.itraj = 1;
    st.traj.ntraj = 10;
    st.traj.ntrcl = 10;
    st.traj.trafj.assign(traj);
    st.traj.xdh = 1e6;
    std::remove(traj.c_str());
  };
  auto crossings = [](int m) {
    const std::string name(rs::state().markf.markf(m).trimmed());
    const long n = static_cast<long>(records(name, 132).size()) - 2;
    std::remove(name.c_str());
    return n;
  };
  setup(300, 0, 0);
  ASSERT_TRUE(completed(run()));
  const rs::RunState whole = rs::state();
  const long whole1 = crossings(1), whole2 = crossings(2);
  EXPECT_GT(whole1, 250);
  EXPECT_GT(whole2, 50);

  setup(150, 0, 1);
  ASSERT_TRUE(completed(run()));
  const long first1 = crossings(1), first2 = crossings(2);
  EXPECT_FALSE(vsktest::slurp(traj).empty());
  setup(300, 1, 1);
  ASSERT_TRUE(completed(run()));
  const rs::RunState& cont = rs::state();
  EXPECT_EQ(cont.raset1, whole.raset1);
  EXPECT_EQ(cont.stormc, whole.stormc);
  EXPECT_EQ(cont.storm1, whole.storm1);
  EXPECT_EQ(first1 + crossings(1), whole1);
  EXPECT_EQ(first2 + crossings(2), whole2);
  EXPECT_TRUE(vsktest::slurp(traj).empty());  // not written by a continued run
  const rs::Map2d* mc[] = {&cont.stor21.vac2d, &cont.stor21.nuc2d, &cont.stor21.ele2d, &cont.stor22.rec2d,
                           &cont.stor22.par2d};
  const rs::Map2d* mw[] = {&whole.stor21.vac2d, &whole.stor21.nuc2d, &whole.stor21.ele2d, &whole.stor22.rec2d,
                           &whole.stor22.par2d};
  for (int k = 0; k < 5; ++k)
    for (int i = 1; i <= 400; ++i)
      for (int j = -30; j <= 30; ++j) {
        const double w = (*mw[k])(i, j);
        // E15.8 at the break: half a unit of the 8th digit of the first half.
        ASSERT_NEAR((*mc[k])(i, j), w, 5e-8 * std::fabs(w) + 1e-12) << k << " " << i << " " << j;
      }
  std::remove(std::string(cont.wrirea.fnrr.trimmed()).c_str());
}

}  // namespace
