// Surfaces and the end of a trajectory: the face procedure at the front
// surface and the rear face (stop, leave, reflection), the face tests after a
// free flight and after a collision, and the stop bookkeeping, with the step
// taken back when the energy is exhausted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/split.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/start.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/step.h"
#include "vsk981/transport/surface.h"
#include "vsk981/transport/tables.h"

namespace {

class Surface : public ::testing::Test {
 protected:
  void SetUp() override {
    vsktest::silicon_boron();
    vsk::rmarin(147483647);  // trajectory starts draw their start points
    rs::state().geomc.tt = 100.0;  // a thin target, so that the rear face is reached
    tr::setup_constants();
    tr::loop().ai = 1;
    ion.WGHT = 1.0;
    ion.ID = 3;
  }
  // An ion that has flown from xpo (crystal frame, class 1: the target frame)
  // along dir to xp, the end of its flight.
  void flight(double x0, double x1, double c1, double c2) {
    tr::Tables& tb = tr::tables();
    const double c3 = std::sqrt(1.0 - c1 * c1 - c2 * c2);
    tb.XPO = {{x0, 1.0, 2.0}};
    ion.XP = {{x1, 1.0 + (x1 - x0) * c2 / c1, 2.0 + (x1 - x0) * c3 / c1}};
    tb.COSDO = {{c1, c2, c3}};
    ion.COSD = {{0.1, 0.2, 0.97}};  // the deflected direction, set aside at the face
    tr::target_frame(ion);
  }
  tr::FaceArrival arrival(bool front, double ef) {
    tr::FaceArrival at;
    at.front = front;
    at.ef = ef;
    at.ci = tr::tables().COSDO(1);
    at.cy = tr::tables().COSDO(2);
    return at;
  }
  double col(int iw, int c) { return rs::state().storc.storc(iw, c); }
  tr::IonState ion{};
};

TEST_F(Surface, StopAtTheFrontSurface) {
  flight(1.0, -0.5, -0.6, 0.3);
  const tr::Fate f = tr::face(ion, 1, arrival(true, 2.8));  // Ef = es1
  EXPECT_EQ(f, tr::Fate::Stop);
  EXPECT_EQ(ion.E, 2.8);
  EXPECT_EQ(ion.ID, 3);  // the interval of the flight's start
  EXPECT_EQ(ion.XD, -0.5);  // beyond the face
  EXPECT_EQ(ion.COSD, tr::tables().COSDO);
  EXPECT_EQ(col(1, 2), 0.0);
  EXPECT_EQ(rs::state().countc.nback(1), 0);
}

TEST_F(Surface, BackscatteredThroughTheFrontSurface) {
  rs::RunState& st = rs::state();
  flight(1.0, -0.5, -0.6, 0.3);
  ion.WGHT = 0.5;
  EXPECT_EQ(tr::face(ion, 1, arrival(true, 100.0)), tr::Fate::Left);
  EXPECT_EQ(col(1, 2), 2.8 * 0.5);  // the binding energy stays in the surface interval
  EXPECT_EQ(st.runsum.floatib(1), 0.5);
  EXPECT_EQ(st.countc.nback(1), 0);  // 0.5 truncates
  EXPECT_EQ(st.countc.eback(1), (100.0 - 2.8) * 0.5);
  flight(1.0, -0.5, -0.6, 0.3);
  tr::face(ion, 1, arrival(true, 100.0));
  EXPECT_EQ(st.countc.nback(1), 1);  // the second half completes one ion
  EXPECT_EQ(st.storc.storc(1, 7), 0.0);  // a leaving ion books no range
}

TEST_F(Surface, ReflectedAtTheFrontSurface) {
  rs::RunState& st = rs::state();
  flight(1.0, -0.5, -0.5, 0.3);
  // COSIN^2 Ef = 2.5 < es1: c^2 = (2.5 - 2.8)/(10 - 2.8) < 0.
  std::string out = vsktest::captured([&] { EXPECT_EQ(tr::face(ion, 1, arrival(true, 10.0)), tr::Fate::Go); });
  EXPECT_EQ(out, "");  // no line at the front surface
  EXPECT_EQ(col(1, 2), 2.8);  // booked before the refraction test
  EXPECT_EQ(ion.E, 10.0);     // no binding energy taken
  EXPECT_EQ(ion.IE, 2);       // the energy row of 10 eV (de0 = 10)
  EXPECT_EQ(ion.XD, 0.0);
  // The crossing point of the flight with the surface: XPO + t COSDO at depth 0.
  EXPECT_NEAR(ion.XP(1), 0.0, 1e-15);
  EXPECT_NEAR(ion.YL, 1.0 + 1.0 * 0.3 / 0.5, 1e-14);
  // The depth cosine reversed; the lateral cosines are the flight's.
  EXPECT_EQ(ion.COSIN, 0.5);
  EXPECT_EQ(ion.COSY, 0.3);
  EXPECT_NEAR(ion.COSD(1), 0.5, 1e-15);
  EXPECT_NEAR(ion.COSD(2), 0.3, 1e-15);
  EXPECT_NEAR(ion.COSD(3), std::sqrt(1 - 0.25 - 0.09), 1e-15);
  EXPECT_EQ(st.countc.nback(1), 0);
}

TEST_F(Surface, RearFace) {
  rs::RunState& st = rs::state();
  // Leaving: the line "trans" with the histories done, then the booking.
  tr::loop().nhdone = 7;
  flight(99.0, 100.5, 0.8, 0.1);
  std::string out = vsktest::captured([&] { EXPECT_EQ(tr::face(ion, 1, arrival(false, 50.0)), tr::Fate::Left); });
  EXPECT_EQ(out, "     trans    7\n");
  EXPECT_EQ(st.countc.ntrans, 1);
  EXPECT_EQ(st.countc.etrans, 50.0 - 2.8);
  EXPECT_EQ(col(11, 2), 2.8);  // interval trunc(tt/cw + 1)
  // Stopping there: the line too.
  flight(99.0, 100.5, 0.8, 0.1);
  out = vsktest::captured([&] { EXPECT_EQ(tr::face(ion, 1, arrival(false, 2.0)), tr::Fate::Stop); });
  EXPECT_EQ(out, "     trans    7\n");
  // Reflection: both lines, the second with position, new direction and energy.
  flight(99.0, 100.5, 0.2, 0.1);
  out = vsktest::captured([&] { EXPECT_EQ(tr::face(ion, 1, arrival(false, 20.0)), tr::Fate::Go); });
  EXPECT_EQ(ion.XD, 100.0);
  EXPECT_NEAR(ion.XP(1), 100.0, 1e-12);
  EXPECT_EQ(ion.COSIN, -0.2);
  const std::string want = "     trans    7\n xp,cosd,e" + rec::format_e(ion.XP(1), 10, 3) +
                           rec::format_e(ion.XP(2), 10, 3) + rec::format_e(ion.XP(3), 10, 3) +
                           rec::format_e(ion.COSD(1), 10, 3) + rec::format_e(ion.COSD(2), 10, 3) +
                           rec::format_e(ion.COSD(3), 10, 3) + rec::format_e(20.0, 10, 3) + "\n";
  EXPECT_EQ(out, want);
  EXPECT_EQ(rec::format_e(ion.COSD(1), 10, 3), "-0.200E+00");
}

// A reflection in crystal mode keeps the ion in the cell where its flight
// began; after a free flight the cell itself is set back.
TEST_F(Surface, ReflectionInCrystalModeStaysInTheFlightsCell) {
  tr::Tables& tb = tr::tables();
  flight(1.0, -0.5, -0.5, 0.3);
  tb.RLATTO = {{0.5, 0.5, 0.5}};  // the cell from 0 to alat on each axis
  ion.RLATT = {{-0.5, 0.5, 0.5}};
  tr::FaceArrival at = arrival(true, 10.0);
  at.crystal = true;
  at.free_flight = true;
  tb.COSDO = ion.COSD = {{-0.5, 0.3, std::sqrt(0.66)}};
  tr::face(ion, 1, at);
  EXPECT_EQ(ion.RLATT, tb.RLATTO);
  for (int x = 1; x <= 3; ++x) {
    EXPECT_GE(ion.XP(x), 0.0);
    EXPECT_LE(ion.XP(x), 2.715);
  }
  // The crossing point (0, 1.6, 2 + 2 sqrt(0.66)) lies beyond the cell in z.
  EXPECT_NEAR(ion.XP(2), 1.6, 1e-15);
  EXPECT_EQ(ion.XP(3), 2.715);
}

// In class 3 the reflected direction goes back to the crystal frame through
// the inverse of rotm: its target-frame cosines are the reflected ones.
TEST_F(Surface, ReflectionInTheRotatedFrame) {
  rs::RunState& st = rs::state();
  st.surfc.cosurf = {{1, 1, 1}};
  tr::setup_constants();
  const auto& r = st.surfc.rotm;
  const double t[3] = {-0.4, 0.5, std::sqrt(1 - 0.16 - 0.25)};
  rs::Arr<double, 1, 3> c;
  tr::target_to_crystal(t[0], t[1], t[2], c);
  tr::Tables& tb = tr::tables();
  tb.XPO = {{0.3, 0.1, 0.2}};
  tb.COSDO = c;
  ion.COSD = c;
  for (int x = 1; x <= 3; ++x) ion.XP(x) = tb.XPO(x) + 2.0 * c(x);
  tr::target_frame(ion);
  ASSERT_LT(ion.XD, 0.0);
  tr::FaceArrival at;
  at.front = true;
  at.ef = 10.0;
  at.ci = t[0];
  at.cy = t[1];
  EXPECT_EQ(tr::face(ion, 1, at), tr::Fate::Go);  // 0.16*10 < 2.8
  double back[3] = {0, 0, 0};
  for (int j = 1; j <= 3; ++j)
    for (int x = 1; x <= 3; ++x) back[j - 1] += r(x, j) * ion.COSD(x);
  EXPECT_NEAR(back[0], 0.4, 1e-15);
  EXPECT_NEAR(back[1], 0.5, 1e-15);
  EXPECT_NEAR(back[2], t[2], 1e-15);
  double dep = 0.0;
  for (int x = 1; x <= 3; ++x) dep += r(x, 1) * ion.XP(x);
  EXPECT_NEAR(dep, 0.0, 1e-15);
}

// After a collision a position exactly on the surface has not reached it; a
// free flight that ends there moving outward has.
TEST_F(Surface, ExactlyOnTheSurface) {
  rs::RunState& st = rs::state();
  st.latt.alat = 2.0;
  st.geomc.tt = 1e10;
  tr::setup_constants();
  tr::Tables& tb = tr::tables();
  ion.E = 1000.0;
  ion.XP = {{0.0, 1.0, 1.0}};
  tb.COSDO = {{-0.8, 0.6, 0.0}};
  ion.COSD = {{0.6, 0.8, 0.0}};
  tr::Collision c;
  c.ef = 1000.0;
  EXPECT_EQ(tr::post_collision(ion, c), tr::Fate::Go);
  EXPECT_EQ(ion.XD, 0.0);
  EXPECT_EQ(st.countc.nback(1), 0);
  EXPECT_EQ(col(1, 2), 0.0);

  // The flight from (0.5, 1, 1) along (-0.8, 0.6, 0) meets the face x = 0 first.
  ion.XP = {{0.5, 1.0, 1.0}};
  ion.COSD = {{-0.8, 0.6, 0.0}};
  ion.RLATT = {{0.5, 0.5, 0.5}};
  ion.KTYP = 2;
  tr::target_frame(ion);
  EXPECT_EQ(tr::free_flight(ion), tr::Fate::Left);
  EXPECT_EQ(ion.XD, 0.0);
  EXPECT_EQ(st.countc.nback(1), 1);
  EXPECT_EQ(ion.RLATT(1), 0.5);  // the old cell restored
}

TEST_F(Surface, StopBookkeeping) {
  rs::RunState& st = rs::state();
  ion.E = 3.0;  // below ec1
  ion.XD = 123.0;
  ion.YL = -4.0;
  ion.PL = 250.0;
  ion.WGHT = 0.5;
  ion.ID = tr::depth_interval(ion.XD);
  tr::stop_bookkeeping(ion, 1);
  EXPECT_EQ(col(13, 7), 0.5);   // the stopping depth, atoms
  EXPECT_EQ(col(26, 10), 0.5);  // the path length 250: interval 26
  EXPECT_EQ(col(13, 5), 1.5);   // the rest energy below ed: phonons, Wa * R
  const double x = 123.0, y = -4.0, pl = 250.0;
  const double want[10] = {x, x * x, x * x * x, x * x * x * x, y * y, x * y * y, x * x * y * y, y * y * y * y, pl, pl * pl};
  for (int m = 1; m <= 10; ++m) EXPECT_DOUBLE_EQ(st.sum.sum(1, m), 0.5 * want[m - 1]) << m;
  EXPECT_EQ(st.runsum.fcoll, 0.0);  // nothing taken back
}

TEST_F(Surface, TakenBackStep) {
  rs::RunState& st = rs::state();
  tr::Loop& lp = tr::loop();
  st.runsum.fcoll = 10.0;
  st.countc.ncoll = 10;
  // The step began at depth 95, lateral 1, path 200, and its electronic loss
  // took the 40 eV the ion had (E now -2).
  lp.XDs = 95.0;
  lp.YLs = 1.0;
  lp.PLs = 200.0;
  lp.Eback = 40.0;
  ion.E = -2.0;
  ion.XD = 97.0;
  ion.PL = 203.0;
  ion.ID = 10;
  ion.WGHT = 1.0;
  st.targc.fd = 0.0;
  st.targc.kd = 0.0;
  tr::stop_bookkeeping(ion, 1);
  EXPECT_EQ(st.runsum.fcoll, 9.0);
  EXPECT_EQ(st.countc.ncoll, 9);
  EXPECT_EQ(ion.E, 40.0);
  EXPECT_EQ(ion.PL, 200.0);
  EXPECT_EQ(ion.XD, 95.0);
  EXPECT_EQ(ion.YL, 1.0);
  EXPECT_EQ(ion.ID, 10);
  EXPECT_EQ(col(10, 7), 1.0);
  EXPECT_EQ(col(21, 10), 1.0);
  EXPECT_EQ(col(10, 2), 40.0);  // the rest energy as a recoil: 40 eV > ed, with fd = kd = 0
  EXPECT_EQ(st.sum.sum(1, 1), 95.0);
}

// The same through a real step: a free flight whose electronic loss exceeds
// the energy (elsc = 1 and a huge table value) is taken back to the head of
// the step.
TEST_F(Surface, ExhaustedFreeFlightIsTakenBack) {
  rs::RunState& st = rs::state();
  st.geomc.tt = 1e10;
  st.optc.ipls = 5;  // no collision radius: every crystal step is a free flight
  st.targc.elsc = 1.0;
  for (int i = 1; i <= 1000; ++i) st.se.se(i, 1) = 1e9;
  vsk::rmarin(147483647);  // the start draws its point
  tr::setup_constants();
  tr::Loop& lp = tr::loop();
  tr::begin_primary(ion);
  tr::start_trajectory(ion, 1);
  st.runsum.fcoll = 5.0;
  const double xd0 = ion.XD, yl0 = ion.YL;
  EXPECT_EQ(tr::step(ion), tr::Fate::Stop);
  EXPECT_LT(ion.E, 0.0);
  EXPECT_GT(ion.PL, 0.0);
  tr::stop_bookkeeping(ion, 1);
  EXPECT_EQ(ion.E, 10000.0);  // the energy before the flight's loss
  EXPECT_EQ(ion.PL, 0.0);
  EXPECT_EQ(ion.XD, xd0);
  EXPECT_EQ(ion.YL, yl0);
  EXPECT_EQ(st.runsum.fcoll, 4.0);  // reduced also after a free flight
  EXPECT_EQ(col(1, 7), 1.0);
  EXPECT_EQ(lp.Eback, 10000.0);
}

// ---------------------------------------------------------------------------
// A reflection in crystal mode on the diamond lattice (type 4, iz = 1: 17
// sites of sublattice 1 are searched, 18 of sublattice 2) leaves the ion in
// the cell where its flight began, on that cell's sublattice, and the next
// step searches that cell's own site list with its own counts. The cell C0
// (0..alat in x and y, alat..2 alat in z, centre (0.5, 0.5, 1.5)) is on
// sublattice 1; the cell beyond its surface face x = 0, (-0.5, 0.5, 1.5),
// on 2.

class CrystalReflection : public Surface {
 protected:
  void SetUp() override {
    ion = tr::IonState{};
    Surface::SetUp();
    rs::state().geomc.tt = 1e10;
    ion.E = 10.0;  // at a depth cosine of -0.5 or flatter: reflected (Ef COSIN^2 < es1)
    ion.IE = tr::energy_row(ion.E, tr::tables().DE0(1));
    ion.RLATT = c0;
    ion.KTYP = 1;
  }
  // The site list of C0 as a step builds it, with a stale 18th entry behind
  // its 17 (left from an earlier list of sublattice 2) right ahead of a point
  // p of C0 moving along d, where a search over 18 entries would take it.
  void build_list_with_stale_entry(const tr::Vec3& p, const tr::Vec3& d) {
    tr::set_site_counts(ion);
    ASSERT_EQ(ion.NLATTS(1), 17);
    tr::build_site_list(ion);
    for (int x = 1; x <= 3; ++x) {
      stale(x) = p(x) + 0.01 * d(x) + (x == 1 ? 0.02 : 0.0);
      ion.YLATF(x, 18, 1) = ion.YLATTF(x, 18, 1) = stale(x);
    }
    built = ion.YLATF;
  }
  // The next step's search: the sublattice, counts and list it uses.
  void expect_next_search_on_c0(bool rebuilt) {
    tr::Partner hit;
    const bool found = tr::find_partner(ion, 1, hit);
    EXPECT_EQ(ion.KTYP, 1);
    EXPECT_EQ(ion.NLATTS(1), 17);
    EXPECT_EQ(ion.TAGF.ktyp, 1);
    EXPECT_EQ(ion.TAGF.nbuilt[0], 17);
    EXPECT_EQ(ion.TAGF.corner[2], 2);  // z from alat: the list of C0
    for (int m = 1; m <= 17; ++m)
      for (int x = 1; x <= 3; ++x) EXPECT_EQ(ion.YLATF(x, m, 1), built(x, m, 1)) << m;
    if (!rebuilt) {
      EXPECT_EQ(ion.YLATF(1, 18, 1), stale(1));  // the list was not built again
    }
    if (found) {
      EXPECT_NE(hit.YLAT, stale);
    }
  }
  const tr::Vec3 c0{{0.5, 0.5, 1.5}};
  tr::Vec3 stale{};
  tr::SiteList built{};
};

// A free flight from the surface face x = 0 of C0 outward: the face ahead is
// at distance 0, the flight enters the cell above the surface (KTYPC := 1)
// and reaches the front surface, where the ion is reflected. With the site
// list still to be built (ICOLLS = 0) or already built (ICOLLS = 2).
TEST_F(CrystalReflection, AfterAFreeFlight) {
  for (const int icolls : {0, 2}) {
    SCOPED_TRACE(icolls);
    SetUp();
    ion.XP = {{0.0, 1.0, 3.0}};
    ion.COSD = {{-0.5, 0.3, std::sqrt(0.66)}};
    tr::target_frame(ion);
    const tr::Vec3 back{{0.5, 0.3, std::sqrt(0.66)}};
    build_list_with_stale_entry(ion.XP, back);
    ion.ICOLLS = icolls;
    EXPECT_EQ(tr::crystal_step(ion), tr::Fate::Go);
    EXPECT_EQ(ion.IRL, 1);  // a free flight, reflected
    EXPECT_EQ(ion.XD, 0.0);
    EXPECT_EQ(ion.COSIN, 0.5);
    EXPECT_EQ(ion.RLATT, c0);
    EXPECT_EQ(ion.KTYPC, 0);  // no face crossed
    EXPECT_EQ(ion.KTYP, 1);
    EXPECT_EQ(ion.ICOLLS, icolls);  // the cell's list stands (no cell change)
    EXPECT_EQ(ion.NLATT1(1), 0);
    for (int x = 1; x <= 3; ++x) EXPECT_NEAR(ion.COSD(x), back(x), 1e-15);
    expect_next_search_on_c0(icolls == 0);
  }
}

// The collision of the first step in C0, which the ion entered through a
// face (KTYPC = 1, coming from a cell of sublattice 2): the step toggles
// the sublattice, and its flight then reaches the front surface (a static
// lattice lets the point of closest approach lie 0.001 alat beyond the cell
// face x = 0), so the end of the collision is skipped.
TEST_F(CrystalReflection, AfterACollision) {
  rs::state().targc.t = 20000.0;
  tr::setup_constants();
  tr::Tables& tb = tr::tables();
  ion.KTYP = 2;
  ion.KTYPC = 1;
  ion.IRL = 1;
  ion.XP = {{0.05, 1.0, 3.0}};
  ion.COSD = {{-0.1, 0.6, std::sqrt(0.63)}};
  tr::target_frame(ion);
  tb.RLATTO = ion.RLATT;
  tr::Partner hit;
  tr::find_partner(ion, 1, hit);  // builds the list of C0 on sublattice 1
  EXPECT_EQ(ion.KTYP, 1);
  EXPECT_EQ(ion.NLATTS(1), 17);
  built = ion.YLATF;
  // The flight to the point of closest approach at x = -0.002.
  tb.XPO = {{0.05, 1.0, 3.0}};
  tb.COSDO = {{-0.1, 0.6, std::sqrt(0.63)}};
  for (int x = 1; x <= 3; ++x) ion.XP(x) = tb.XPO(x) + 0.52 * tb.COSDO(x);
  ion.COSD = {{0.1, 0.6, std::sqrt(0.63)}};  // the deflection, void at the face
  tr::Collision c;
  c.crystal = true;
  c.ef = 10.0;
  EXPECT_EQ(tr::post_collision(ion, c), tr::Fate::Go);
  EXPECT_EQ(ion.XD, 0.0);
  EXPECT_EQ(ion.RLATT, c0);
  EXPECT_EQ(ion.KTYPC, 0);  // the crossing into C0 has been toggled for
  EXPECT_EQ(ion.KTYP, 1);
  EXPECT_EQ(ion.ICOLLS, 0);
  expect_next_search_on_c0(true);
}

// A collision whose time-integral shift sets the ion 0.001 Angstrom beyond
// the cell face x = 0, into the cell above the surface (sublattice 2), and
// whose flight has reached the front surface: the reflection puts the ion on
// the surface inside C0, so the cell, its sublattice and its list (2
// collisions so far) stand, and the search goes over its 17 sites, not 18.
TEST_F(CrystalReflection, AfterAShiftIntoAnotherCell) {
  rs::RunState& st = rs::state();
  st.targc.t = 20000.0;
  st.ielstr.itau = 1;
  tr::setup_constants();
  tr::Tables& tb = tr::tables();
  tb.XPO = {{0.05, 1.0, 3.0}};
  tb.COSDO = {{-0.1, 0.6, std::sqrt(0.63)}};
  tb.RLATTO = ion.RLATT;
  ion.ICOLLS = 2;
  ion.IRL = 1;
  const tr::Vec3 back{{0.1, 0.6, std::sqrt(0.63)}};
  build_list_with_stale_entry(tr::Vec3{{0.0, 1.3, 3.0 + 0.5 * std::sqrt(0.63)}}, back);
  for (int x = 1; x <= 3; ++x) ion.XP(x) = tb.XPO(x) + 0.52 * tb.COSDO(x);
  ion.COSD = {{0.2, 0.5, std::sqrt(0.71)}};
  tr::time_integral_shift(ion, 0.01, tb.COSDO);
  ASSERT_EQ(ion.ICHANG, 1);
  EXPECT_EQ(ion.RLATT, (tr::Vec3{{-0.5, 0.5, 1.5}}));
  EXPECT_EQ(ion.KTYPS, 2);
  tr::Collision c;
  c.crystal = true;
  c.ef = 10.0;
  EXPECT_EQ(tr::post_collision(ion, c), tr::Fate::Go);
  EXPECT_EQ(ion.XD, 0.0);
  EXPECT_NEAR(ion.XP(1), 0.0, 1e-15);  // the crossing point (0, 1.3, 3 + 0.5 sqrt(0.63)) lies in C0
  EXPECT_NEAR(ion.XP(2), 1.3, 1e-15);
  EXPECT_EQ(ion.RLATT, c0);
  EXPECT_EQ(ion.ICHANG, 0);
  EXPECT_EQ(ion.KTYP, 1);
  EXPECT_EQ(ion.KTYPC, 0);
  EXPECT_EQ(ion.ICOLLS, 2);
  for (int x = 1; x <= 3; ++x) EXPECT_NEAR(ion.COSD(x), back(x), 1e-15);
  expect_next_search_on_c0(false);
}

}  // namespace
