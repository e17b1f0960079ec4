// The start of a new primary trajectory: direction and divergence, start
// points of every source and orientation class, the initial cell, the
// target frame and the entrance cells.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/dechan.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/start.h"
#include "vsk981/transport/tables.h"

namespace {

constexpr double kPi = 3.14159265;
constexpr double kA = 2.715;  // alat of the silicon fixture
const double kS2 = std::sqrt(2.0), kS3 = std::sqrt(3.0), kS6 = std::sqrt(6.0);

void orient(int h, int k, int l) {
  auto& c = rs::state().surfc.cosurf;
  c(1) = h;
  c(2) = k;
  c(3) = l;
}

class Start : public ::testing::Test {
 protected:
  void SetUp() override {
    vsktest::silicon_boron();
    vsk::rmarin(147483647);
  }
  void prepare() {
    tr::setup_constants();
    tr::loop().ai = 1;
  }
  tr::IonState ion{};
};

TEST_F(Start, NormalIncidenceFollowsTheSurfaceNormal) {
  rs::state().inia.theta0 = 0.0;
  const int idx[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  for (const auto& o : idx) {
    orient(o[0], o[1], o[2]);
    prepare();
    const rs::Raset1 g = rs::state().raset1;
    tr::beam_direction(1);
    EXPECT_EQ(rs::state().raset1, g);  // no divergence: no random number
    tr::start_trajectory(ion, 1);
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(ion.COSD(x), rs::state().surfc.rotm(x, 1));
    EXPECT_NEAR(ion.COSIN, 1.0, 1e-15);
    EXPECT_NEAR(ion.COSY, 0.0, 1e-15);
  }
}

TEST_F(Start, TiltAndRotation) {
  rs::RunState& st = rs::state();
  st.inia.theta0 = 7.0;
  st.inia.phi0 = 22.0;
  orient(1, 1, 0);
  prepare();
  tr::start_trajectory(ion, 1);
  const double th = 7.0 * kPi / 180.0, ph = 22.0 * kPi / 180.0;
  EXPECT_DOUBLE_EQ(st.inia.alpha, std::cos(th));
  EXPECT_DOUBLE_EQ(st.inia.beta, std::sin(th) * std::cos(ph));
  EXPECT_DOUBLE_EQ(st.inia.gamma, std::sin(th) * std::sin(ph));
  // Back in the target frame the cosines are the beam's.
  EXPECT_NEAR(ion.COSIN, st.inia.alpha, 1e-15);
  EXPECT_NEAR(ion.COSY, st.inia.beta, 1e-15);
  EXPECT_NEAR(ion.COSZ, st.inia.gamma, 1e-15);
  // (110): COSD = (alpha - beta, alpha + beta, sqrt 2 gamma)/sqrt 2.
  EXPECT_NEAR(ion.COSD(1), (st.inia.alpha - st.inia.beta) / kS2, 1e-15);
  EXPECT_NEAR(ion.COSD(2), (st.inia.alpha + st.inia.beta) / kS2, 1e-15);
  EXPECT_NEAR(ion.COSD(3), st.inia.gamma, 1e-15);
}

TEST_F(Start, DivergenceIsDrawnBySpeciesOneOnly) {
  rs::RunState& st = rs::state();
  st.inia.theta0 = 0.0;
  st.div.thdiv = 2.0;
  prepare();
  rs::Raset1 g = st.raset1;
  const double ua = vsk::zg01(0.0), ub = vsk::zg01(0.0);
  st.raset1 = g;
  tr::beam_direction(1);
  // Normal incidence: (cos d, sin d cos F, sin d sin F), d = thdiv*pi/180*uB, F = 2 pi uA.
  const double d = 2.0 * (kPi / 180.0) * ub, f = 2.0 * kPi * ua;
  EXPECT_DOUBLE_EQ(st.inia.alpha, std::cos(d));
  EXPECT_DOUBLE_EQ(st.inia.beta, std::sin(d) * std::cos(f));
  EXPECT_DOUBLE_EQ(st.inia.gamma, std::sin(d) * std::sin(f));
  g = st.raset1;
  const double a = st.inia.alpha, b = st.inia.beta;
  tr::beam_direction(2);  // the second species of the molecule reuses the numbers
  EXPECT_EQ(st.raset1, g);
  EXPECT_EQ(st.inia.alpha, a);
  EXPECT_EQ(st.inia.beta, b);
}

TEST_F(Start, DivergenceAroundATiltedBeamKeepsTheAngle) {
  rs::RunState& st = rs::state();
  st.inia.theta0 = 7.0;
  st.inia.phi0 = 22.0;
  st.div.thdiv = 1.5;
  prepare();
  const double th = 7.0 * kPi / 180.0, ph = 22.0 * kPi / 180.0;
  const double b0[3] = {std::cos(th), std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph)};
  for (int i = 0; i < 200; ++i) {
    rs::Raset1 g = st.raset1;
    vsk::zg01(0.0);
    const double ub = vsk::zg01(0.0);
    st.raset1 = g;
    tr::beam_direction(1);
    const double n[3] = {st.inia.alpha, st.inia.beta, st.inia.gamma};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    EXPECT_NEAR(len, 1.0, 1e-14);
    // The angle to the beam axis is delta = thdiv*(pi/180)*uB.
    const double c = n[0] * b0[0] + n[1] * b0[1] + n[2] * b0[2];
    EXPECT_NEAR(std::acos(std::min(1.0, c)), 1.5 * (kPi / 180.0) * ub, 1e-7);
  }
}

// The start region of iz = 10 is the channel region of the dechanneling
// test up to its edges (for (100) with inn = 0): every start point must pass
// that independent test.
TEST_F(Start, IrreducibleStartRegions) {
  rs::RunState& st = rs::state();
  st.iz.iz = 10;
  const int idx[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  for (int cls = 1; cls <= 3; ++cls) {
    orient(idx[cls - 1][0], idx[cls - 1][1], idx[cls - 1][2]);
    prepare();
    for (int i = 0; i < 2000; ++i) {
      tr::start_point(ion, 1);
      const double y = tr::loop().ys, z = tr::loop().zs;
      ASSERT_TRUE(tr::in_channel(y, z, cls, 0, 0, kA)) << "class " << cls << " y " << y << " z " << z;
      if (cls == 1) {
        // The square with corners (0, a), (a/2, a/2), (a, a), (a/2, 3a/2).
        ASSERT_LE(std::fabs(y - 0.5 * kA) + std::fabs(z - kA), 0.5 * kA + 1e-12);
      }
    }
  }
}

TEST_F(Start, WholeSurfaceCell) {
  rs::RunState& st = rs::state();
  orient(1, 1, 0);
  prepare();
  for (int i = 0; i < 2000; ++i) {
    tr::start_point(ion, 1);
    const double y = tr::loop().ys, z = tr::loop().zs;
    ASSERT_GE(y, 0.0);
    ASSERT_LT(y, 2 * kS2 * kA);
    ASSERT_GE(z, 0.0);
    ASSERT_LE(z, 2 * kA);
  }
  orient(1, 1, 1);
  prepare();
  for (int i = 0; i < 2000; ++i) {
    tr::start_point(ion, 1);
    const double y = tr::loop().ys, z = tr::loop().zs;
    ASSERT_GE(y, -2 * kS2 * kA);
    ASSERT_LT(y, 2 * kS2 * kA);
    ASSERT_GE(z, -2 * kS6 * kA);
    ASSERT_LT(z, 2 * kS6 * kA);
  }
  // (100): y and z uniform on 0..2 alat; two numbers per point, in this order.
  orient(1, 0, 0);
  prepare();
  rs::Raset1 g = st.raset1;
  const double u1 = vsk::zg01(0.0), u2 = vsk::zg01(0.0);
  st.raset1 = g;
  tr::start_point(ion, 1);
  EXPECT_EQ(tr::loop().ys, 2 * kA * u1);
  EXPECT_EQ(tr::loop().zs, 2 * kA * u2);
  EXPECT_EQ(ion.XP(1), 0.0);
  EXPECT_EQ(ion.XP(2), 2 * kA * u1);
}

TEST_F(Start, FixedPointsUseNoRandomNumber) {
  rs::RunState& st = rs::state();
  st.iz.iz = 11;
  vsktest::add_silicon_layer(30.0);  // gb = 30: the point lies on the outer surface
  const int idx[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  const double want_y[3] = {0.5 * kA, 0.0, -kA / (3 * kS2)};
  const double want_z[3] = {kA, 0.75 * kA, -kA / kS6};
  for (int cls = 1; cls <= 3; ++cls) {
    orient(idx[cls - 1][0], idx[cls - 1][1], idx[cls - 1][2]);
    prepare();
    const rs::Raset1 g = st.raset1;
    tr::start_point(ion, 1);
    EXPECT_EQ(st.raset1, g);
    tr::target_frame(ion);
    EXPECT_NEAR(ion.XD, 0.0, 1e-13) << cls;
    EXPECT_NEAR(ion.YL, want_y[cls - 1], 1e-13) << cls;
    EXPECT_NEAR(ion.ZL, want_z[cls - 1], 1e-13) << cls;
  }
}

TEST_F(Start, IncidentPointsByHistoryNumber) {
  rs::RunState& st = rs::state();
  st.inip.iinip = 1;
  st.iz.iz = 11;  // the table point is taken whatever iz is
  for (int i = 1; i <= 3; ++i) {
    st.inip.yinip(i) = 10.0 * i;
    st.inip.zinip(i) = -1.0 * i;
  }
  prepare();
  tr::Loop& lp = tr::loop();
  lp.npts = 3;
  const int cases[][2] = {{2, 2}, {3, 3}, {0, 1}, {4, 1}, {8, 2}};  // histories done -> point
  for (const auto& c : cases) {
    lp.nhdone = c[0];
    tr::start_point(ion, 1);
    EXPECT_EQ(lp.ys, 10.0 * c[1]) << c[0];
    EXPECT_EQ(lp.zs, -1.0 * c[1]);
  }
}

TEST_F(Start, MoleculeSharesPointAndDirection) {
  rs::RunState& st = rs::state();
  st.div.thdiv = 1.0;
  prepare();
  tr::start_trajectory(ion, 1);
  const tr::IonState first = ion;
  const rs::Raset1 g = st.raset1;
  tr::start_trajectory(ion, 2);
  EXPECT_EQ(st.raset1, g);
  EXPECT_EQ(ion.XP, first.XP);
  EXPECT_EQ(ion.COSD, first.COSD);
}

TEST_F(Start, ResetOfTheIonState) {
  prepare();
  ion.KRAND = 2;
  ion.R4 = 0.25;
  ion.ICOLLS = 7;
  ion.IDIFF = 3;
  ion.NLATT2(1) = 9;
  ion.YLAT3(1, 2, 1) = 5.0;
  ion.PL = 99.0;
  tr::start_trajectory(ion, 1);
  EXPECT_EQ(ion.KRAND, 2);  // the Box-Muller pair survives
  EXPECT_EQ(ion.R4, 0.25);
  EXPECT_EQ(ion.ICOLLS, 0);
  EXPECT_EQ(ion.IDIFF, 0);
  EXPECT_EQ(ion.NLATT2(1), 0);
  EXPECT_EQ(ion.YLAT3(1, 2, 1), 0.0);
  EXPECT_EQ(ion.PL, 0.0);
  EXPECT_EQ(ion.E, 10000.0);
  EXPECT_EQ(ion.IE, 1000);
  EXPECT_EQ(ion.JLAY, 2);
  EXPECT_EQ(ion.YLATOO(2), -1e9);
  EXPECT_EQ(ion.YLATO(3, 20), -1e9);
  EXPECT_EQ(ion.ID, 1);
}

TEST_F(Start, InitialCellOnTheCrystal) {
  rs::RunState& st = rs::state();
  st.inia.theta0 = 0.0;
  prepare();
  rs::Raset1 g = st.raset1;
  const double u1 = vsk::zg01(0.0), u2 = vsk::zg01(0.0);
  st.raset1 = g;
  tr::start_trajectory(ion, 1);
  // XP = (0, 2a u1, 2a u2): cell centres int(x/a) + 0.5 for x >= 0.
  EXPECT_EQ(ion.RLATT(1), 0.5);
  EXPECT_EQ(ion.RLATT(2), std::trunc(2 * u1) + 0.5);
  EXPECT_EQ(ion.RLATT(3), std::trunc(2 * u2) + 0.5);
  EXPECT_EQ(ion.KTYP, tr::sublattice(ion.RLATT, 4));
  EXPECT_EQ(ion.KTYPC, 0);
  // Under amorphous layers the cell is left to the first crystal step.
  vsktest::silicon_boron();  // a fresh state: the generator is seeded again
  vsk::rmarin(147483647);
  vsktest::add_silicon_layer(50.0);
  vsk::rmarin(147483647);  // the fresh state has an unseeded generator
  prepare();
  tr::IonState fresh{};
  tr::start_trajectory(fresh, 1);
  EXPECT_EQ(fresh.RLATT(1), 0.0);
  EXPECT_EQ(fresh.KTYP, 0);
}

struct CellCase {
  int h, k, l, i110;
  double yl, zl;  // in units of alat
  int ui, uj;
};

TEST_F(Start, EntranceCells) {
  // Hand-derived from the offsets and widths of each class.
  const CellCase cases[] = {
      {1, 0, 0, 0, 0.5, 1.0, 1, 1},      // d1 = d2 = 0 exactly: cell 1
      {1, 0, 0, 0, 0.75, 0.62, 3, -4},   // d1 = 2.5 w, d2 = -3.8 w
      {1, 0, 0, 0, 0.45, 1.0, -1, 1},    // d1 = -0.5 w
      {1, 0, 0, 0, 3.0, -3.0, 6, -6},    // far outside: the edge cells
      {1, 0, 0, 1, 0.15, 1.0, 1, 4},     // i110 = 1: ui is always 1; d2 = 0.35a/sqrt2 = 3.5 w
      {1, 1, 0, 0, 0.3, 0.5, 3, -2},     // d1 = 0.3a = 2.12 w1 (sqrt2 a/10); d2 = -0.25a = -1.67 w2 (0.15a)
      {1, 1, 1, 0, -0.25, -0.3, 2, 2},   // d1 = 0.1036a = 1.46 w1 (0.1a/sqrt2); d2 = 0.1082a = 1.33 w2 (0.2a/sqrt6)
  };
  for (const auto& c : cases) {
    vsktest::silicon_boron();
    orient(c.h, c.k, c.l);
    rs::state().i110.i110 = c.i110;
    int ui = 0, uj = 0;
    tr::entrance_cell(c.yl * kA, c.zl * kA, c.h + c.k + c.l, ui, uj);
    EXPECT_EQ(ui, c.ui) << c.h << c.k << c.l << " " << c.yl << " " << c.zl;
    EXPECT_EQ(uj, c.uj) << c.h << c.k << c.l << " " << c.yl << " " << c.zl;
  }
  // A point that is not a number, or a lattice constant of 0 (every width
  // 0), still gives cells of the table.
  vsktest::silicon_boron();
  orient(1, 0, 0);
  int ui = 0, uj = 0;
  tr::entrance_cell(std::nan(""), -std::nan(""), 1, ui, uj);
  EXPECT_EQ(ui, 6);
  EXPECT_EQ(uj, 6);
  rs::state().latt.alat = 0.0;
  tr::entrance_cell(1.0, -1.0, 1, ui, uj);
  EXPECT_EQ(ui, 6);
  EXPECT_EQ(uj, -6);
  tr::entrance_cell(0.0, 0.0, 1, ui, uj);  // 0/0
  EXPECT_EQ(ui, 6);
  EXPECT_EQ(uj, 6);
}

}  // namespace
