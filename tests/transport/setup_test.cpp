// The set-up of pro981: the Debye function and the thermal displacement, the
// per-species and per-layer constants, the cut-off radius, the surface
// rotation and the entrance-cell masks, and the refusal of the stages this
// simulator does not carry yet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/records.h"
#include "support.h"
#include "vsk981/setup/potentials.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"

namespace {

// D(x) = (1/x^2) * integral_0^x t/(e^t - 1) dt by Simpson's rule with 200000
// panels (an independent evaluation, accurate to 1e-12 here). The series of
// the program stops at terms below 1e-10 and uses pi = 3.14159265 (pi^2/6
// low by 3.8e-9), so the two agree to about 1e-8 relative; 2e-8 allows for it.
struct DebyeCase {
  double x, d;
};
const DebyeCase kDebye[] = {
    {0.5, 1.7638543135812166}, {1.0, 0.7775046341122508}, {1.633, 0.40657350584408697},
    {2.0, 0.3034736423049051}, {5.0, 0.06417523954002757}, {20.0, 0.0041123350589098925},
};

TEST(Debye, AgainstQuadrature) {
  rs::reset();
  for (const auto& c : kDebye) {
    const double d = tr::debye(c.x);
    EXPECT_NEAR(d / c.d, 1.0, 2e-8) << "x = " << c.x;
  }
  EXPECT_EQ(tr::debye(0.0), 1.0);
}

TEST(Debye, LargeArgumentKeepsOnlyThePiTerm) {
  // x = td/1e-10: the first term is already below 1e-10, so D = (pi^2/6)/x^2.
  rs::reset();
  const double pi = 3.14159265, x = 500.0 / 1e-10;
  EXPECT_EQ(tr::debye(x), (pi * pi / 6.0) / (x * x));
}

class Setup : public ::testing::Test {
 protected:
  void SetUp() override { vsktest::silicon_boron(); }
};

TEST_F(Setup, ThermalDisplacementOfSiliconAt300K) {
  tr::setup_constants();
  const double x = 500.0 / 300.0;
  // 145.4436/(mt td) (D(td/t) + 1/4), Debye model of the mean-square displacement.
  const double want = 145.4436 / (28.09 * 500.0) * (tr::debye(x) + 0.25);
  EXPECT_DOUBLE_EQ(rs::state().zlattd.zlattd, want);
  // About 0.0069 A^2 (an rms displacement of 0.083 A), the known value for silicon.
  EXPECT_NEAR(std::sqrt(want), 0.083, 0.002);
}

TEST_F(Setup, ZeroTemperatureGivesTheZeroPointValue) {
  rs::state().targc.t = 0.0;
  tr::setup_constants();
  EXPECT_EQ(rs::state().targc.t, 1e-10);
  EXPECT_NEAR(rs::state().zlattd.zlattd, 0.25 * 145.4436 / (28.09 * 500.0), 1e-20);
}

TEST_F(Setup, StaticLatticeAbove10000K) {
  rs::state().targc.t = 10001.0;
  tr::setup_constants();
  EXPECT_EQ(rs::state().zlattd.zlattd, 0.0);
}

TEST_F(Setup, SpeciesConstants) {
  rs::RunState& st = rs::state();
  st.projc.tmin = 0.2;
  st.projc.chi2w = 0.5;
  tr::setup_constants();
  const tr::Tables& tb = tr::tables();
  const double pi = 3.14159265;
  const double arho = 0.6022 * 2.33 / 28.09;  // atoms per A^3
  EXPECT_DOUBLE_EQ(st.targc.arho, arho);
  EXPECT_DOUBLE_EQ(st.geomc.lm, std::pow(arho, -1.0 / 3.0));
  const double my = 11.0 / 28.09;
  EXPECT_DOUBLE_EQ(tb.MY(1), my);
  EXPECT_DOUBLE_EQ(tb.EC(1), 4.0 * my / ((1 + my) * (1 + my)));
  const double a = 0.46850076 / (std::pow(5.0, 0.23) + std::pow(14.0, 0.23));  // universal screening
  EXPECT_DOUBLE_EQ(st.projc.a(1), a);
  const double f = a * 28.09 / (14.41 * 5.0 * 14.0 * (11.0 + 28.09));
  EXPECT_DOUBLE_EQ(st.projc.f(1), f);
  EXPECT_DOUBLE_EQ(st.projc.eps0(1), f * 10000.0);
  EXPECT_DOUBLE_EQ(st.projc.pcol1(1), (1 + my) * (1 + my) * 0.2 * f / (4 * my));
  EXPECT_DOUBLE_EQ(st.projc.pcol2(1), 2 * 0.5 * (1 + my) / (4 * pi * arho * a * a));
  EXPECT_DOUBLE_EQ(st.projc.pcol3(1), 0.2 * (1 + 1 / my) / (57.64 * pi * arho * 14.0 * 5.0 * a));
  EXPECT_DOUBLE_EQ(tb.DE0(1), 10.0);
  EXPECT_DOUBLE_EQ(st.targc.fd, 0.01 * std::pow(14.0, -7.0 / 3.0));
  EXPECT_DOUBLE_EQ(st.targc.kd, 0.1334 * std::pow(14.0, 2.0 / 3.0) / std::sqrt(28.09));
  EXPECT_EQ(tr::loop().natom, 1);
}

TEST_F(Setup, LayerCompositionsBecomeFractions) {
  // An SiO2 layer given as 1 Si + 2 O, 100 A thick, above 50 A of silicon.
  rs::RunState& st = rs::state();
  vsktest::add_silicon_layer(100.0);
  auto& ly = st.layer;
  ly.ncl(2) = 2;
  ly.rhol(2) = 2.2;
  ly.tl(2, 1) = 1.0;
  ly.zll(2, 1) = 14.0;
  ly.mtl(2, 1) = 28.0;
  ly.tl(2, 2) = 2.0;
  ly.zll(2, 2) = 8.0;
  ly.mtl(2, 2) = 16.0;
  vsktest::add_silicon_layer(50.0);
  tr::setup_constants();
  const tr::Tables& tb = tr::tables();
  EXPECT_DOUBLE_EQ(ly.tl(2, 1), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(ly.tl(2, 2), 2.0 / 3.0);
  const double m2 = 28.0 / 3.0 + 2.0 * 16.0 / 3.0, z2 = 14.0 / 3.0 + 2.0 * 8.0 / 3.0;
  EXPECT_DOUBLE_EQ(tb.M2L(2), m2);
  EXPECT_DOUBLE_EQ(tb.Z2L(2), z2);
  EXPECT_DOUBLE_EQ(tb.ARHOL(2), 0.6022 * 2.2 / m2);
  EXPECT_DOUBLE_EQ(tb.LML(2), std::pow(tb.ARHOL(2), -1.0 / 3.0));
  EXPECT_DOUBLE_EQ(tb.PMAXL(2), tb.LML(2) / std::sqrt(3.14159265));
  EXPECT_DOUBLE_EQ(tb.FDL(2), 0.01 * std::pow(z2, -7.0 / 3.0));
  EXPECT_DOUBLE_EQ(tb.KDL(2), 0.1334 * std::pow(z2, 2.0 / 3.0) / std::sqrt(m2));
  EXPECT_DOUBLE_EQ(tb.MYL(2, 1, 2), 11.0 / 16.0);
  EXPECT_DOUBLE_EQ(tb.AL(2, 1, 2), vsk::screen(5.0, 8.0, 2));
  EXPECT_DOUBLE_EQ(tb.FL(2, 1, 2), tb.AL(2, 1, 2) * 16.0 / (14.41 * 5.0 * 8.0 * (11.0 + 16.0)));
  // Layer position 1 (the substrate) equals the crystal's constants.
  EXPECT_DOUBLE_EQ(tb.FDL(1), st.targc.fd);
  EXPECT_DOUBLE_EQ(tb.KDL(1), st.targc.kd);
  EXPECT_DOUBLE_EQ(tb.ARHOL(1), st.targc.arho);
  // Depths of the layer bottoms; the crystal surface at 150 A.
  EXPECT_EQ(tb.TTLL(1), 0.0);
  EXPECT_EQ(tb.TTLL(2), 100.0);
  EXPECT_EQ(tb.TTLL(3), 150.0);
  EXPECT_EQ(tb.gb, 150.0);
}

TEST_F(Setup, NoLayersPutTheCrystalSurfaceAtTheOuterSurface) {
  tr::setup_constants();
  EXPECT_EQ(tr::tables().gb, 0.0);
}

TEST_F(Setup, CutOffRadiusByModeNumber) {
  struct Case {
    int iz;
    double factor;
  };
  const Case cases[] = {{1, 1.0}, {2, 0.8660254037844386}, {3, 0.7071067811865476}, {0, 1.4142135623730951},
                        {-1, 1.4142135623730951}, {4, 1.0}, {12, 1.0}};
  for (const auto& c : cases) {
    rs::state().iz.iz = c.iz;
    tr::setup_constants();
    EXPECT_EQ(tr::tables().rcut, 2.715 * c.factor) << "iz = " << c.iz;
    EXPECT_EQ(tr::tables().rcut40, 2.715 * c.factor / 40.0);
  }
}

// Columns of rotm are the target axes in crystal coordinates: orthonormal,
// column 1 along the surface normal, and the cofactor inverse takes
// target-frame components back to the crystal vector.
TEST_F(Setup, SurfaceRotations) {
  const int idx[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  for (int cls = 1; cls <= 3; ++cls) {
    rs::RunState& st = rs::state();
    for (int x = 1; x <= 3; ++x) st.surfc.cosurf(x) = idx[cls - 1][x - 1];
    tr::setup_constants();
    const auto& r = st.surfc.rotm;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double d = 0.0;
        for (int x = 1; x <= 3; ++x) d += r(x, i) * r(x, j);
        EXPECT_NEAR(d, i == j ? 1.0 : 0.0, 1e-15) << "class " << cls;
      }
    for (int x = 1; x <= 3; ++x) EXPECT_NEAR(r(x, 1), tr::tables().COSORF(x), 1e-15);
    // A right-handed frame: column 1 x column 2 = column 3.
    EXPECT_NEAR(r(2, 1) * r(3, 2) - r(3, 1) * r(2, 2), r(1, 3), 1e-15);
  }
  // The stored values of class 3, as the frame table gives them.
  const auto& r = rs::state().surfc.rotm;
  EXPECT_EQ(r(1, 1), 0.5773502691896258);
  EXPECT_EQ(r(1, 2), 0.7071067811865475);
  EXPECT_EQ(r(2, 2), -0.7071067811865475);
  EXPECT_EQ(r(1, 3), 0.4082482904638631);
  EXPECT_EQ(r(3, 3), -0.8164965809277261);
  EXPECT_EQ(r(3, 2), 0.0);
}

int masked(int ui, int uj) { return rs::state().chan.chan(ui, uj, 1) == -1 ? 1 : 0; }

TEST_F(Setup, EntranceCellMasks) {
  rs::RunState& st = rs::state();
  st.iz.iz = 10;
  // (100): the diamond |ui| + |uj| <= 6 stays (4 quadrants of 15 cells).
  tr::setup_constants();
  int n = 0;
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui) {
      n += masked(ui, uj);
      EXPECT_EQ(st.chan.chan(ui, uj, 2), st.chan.chan(ui, uj, 1));
      EXPECT_EQ(st.dechan.dechmk(ui, uj), st.chan.chan(ui, uj, 1));
    }
  EXPECT_EQ(n, 4 * (36 - 15));
  EXPECT_EQ(masked(6, 1), 1);
  EXPECT_EQ(masked(5, 1), 0);
  EXPECT_EQ(masked(0, 6), 0);  // index 0 never masked
  EXPECT_EQ(masked(6, 0), 0);

  // (100) with i110 = 1: only the rows uj = +-6.
  rs::reset();
  vsktest::silicon_boron();
  st.iz.iz = 10;
  st.i110.i110 = 1;
  tr::setup_constants();
  n = 0;
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui) n += masked(ui, uj);
  EXPECT_EQ(n, 24);
  EXPECT_EQ(masked(3, -6), 1);

  // (110): the edges, and the corners near |uj| = 4, 5.
  vsktest::silicon_boron();
  st.iz.iz = 11;
  st.surfc.cosurf(2) = 1;
  tr::setup_constants();
  n = 0;
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui) n += masked(ui, uj);
  EXPECT_EQ(n, 4 * (11 + 3 + 2));
  EXPECT_EQ(masked(3, 5), 1);
  EXPECT_EQ(masked(2, -5), 0);
  EXPECT_EQ(masked(-4, 4), 1);
  EXPECT_EQ(masked(3, 4), 0);

  // (111): not symmetric in ui.
  vsktest::silicon_boron();
  st.iz.iz = 10;
  st.surfc.cosurf(2) = 1;
  st.surfc.cosurf(3) = 1;
  tr::setup_constants();
  const int cases[][3] = {{3, 5, 1},  {4, 5, 0},  {1, -4, 1},  {2, -4, 0}, {-2, 3, 1},
                          {-1, 3, 0}, {-4, 2, 1}, {-3, -2, 0}, {-5, 1, 0}, {5, 6, 1}};
  for (const auto& c : cases) EXPECT_EQ(masked(c[0], c[1]), c[2]) << c[0] << "," << c[1];

  // Without iz > 9 nothing is masked.
  vsktest::silicon_boron();
  tr::setup_constants();
  for (int v : st.chan.chan) EXPECT_EQ(v, 0);
}

TEST_F(Setup, SurfaceWithoutFrameIsRefused) {
  rs::state().surfc.cosurf(1) = 2;
  rs::state().surfc.cosurf(2) = 2;
  try {
    tr::setup_constants();
    FAIL() << "no refusal";
  } catch (const rec::Error& e) {
    EXPECT_EQ(std::string(e.what()), "run refused: the surface (2 2 0) has no frame (h+k+l = 4, not 1, 2 or 3)");
  }
}

}  // namespace
