// Electronic loss in the crystal: the table rows, the logarithmic
// interpolation in the impact parameter (and its zero rows), the <110> axis
// test with the critical angle, and the losses of a collision and a flight.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runstate/runstate.h"
#include "vsk981/transport/elloss.h"
#include "vsk981/transport/tables.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

class Elloss : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    tr::reset_tables();
    for (double& v : tr::tables().ED0) v /= kSqrt2;  // as the set-up normalises them
    tr::tables().rcut = 2.7155;
    tr::tables().rcut40 = 2.7155 / 40;
    tr::tables().DE0(1) = 1.0;  // e0 = 1000 eV
  }
};

tr::Vec3 unit(double x, double y, double z) {
  const double n = std::sqrt(x * x + y * y + z * z);
  return {x / n, y / n, z / n};
}

TEST_F(Elloss, EnergyRowIsTheFirstTableEnergyAbove) {
  const double e_row[][2] = {{1000.0, 1000},  // e0: int(1001) is capped
                             {5.0, 6},        // exactly on a table energy: the next row
                             {0.5, 1},   {998.5, 999}, {999.99, 1000}, {1e9, 1000}};
  for (const auto& c : e_row) EXPECT_EQ(tr::energy_row(c[0], 1.0), c[1]) << c[0];
  // Any quotient stays in the table: not a number, infinite, below the first row.
  const double nan = std::nan("");
  EXPECT_EQ(tr::energy_row(nan, 1.0), 1000);
  EXPECT_EQ(tr::energy_row(1.0, 0.0), 1000);
  EXPECT_EQ(tr::energy_row(-5.0, 1.0), 1);
  EXPECT_EQ(tr::energy_row(5.0, -1.0), 1);
  EXPECT_EQ(tr::energy_row(-1e300, 1e-300), 1);
}

// An impact parameter that is negative or not a number (a lattice constant
// that is not above 0 gives a negative row step) stays within rows 1..41.
TEST_F(Elloss, ImpactRowStaysInTheTable) {
  EXPECT_EQ(tr::impact_row(-0.1).J, 1);
  EXPECT_EQ(tr::impact_row(-1e300).J, 1);
  EXPECT_EQ(tr::impact_row(std::nan("")).J, 41);
  EXPECT_EQ(tr::impact_row(1e300).J, 41);
  tr::tables().rcut40 = -2.7155 / 40;
  EXPECT_EQ(tr::impact_row(1.0).J, 1);
}

TEST_F(Elloss, ImpactRowAndLogarithmicInterpolation) {
  EXPECT_EQ(tr::impact_row(0.0).J, 1);
  EXPECT_EQ(tr::impact_row(0.0).x, 1.0);
  EXPECT_EQ(tr::impact_row(2.7155).J, 41);  // p at rcut
  EXPECT_EQ(tr::impact_row(5.0).J, 41);     // beyond
  const tr::ImpactRow mid = tr::impact_row(2.5 * 2.7155 / 40);
  EXPECT_EQ(mid.J, 3);
  EXPECT_DOUBLE_EQ(mid.x, 3.5);

  auto& t = rs::state().se.seloc;
  t(7, 3, 1) = 4.0;
  t(7, 4, 1) = 1.0;
  t(7, 41, 1) = 0.25;
  // Half-way between rows 3 and 4: the geometric mean.
  EXPECT_DOUBLE_EQ(tr::local_loss(t, 7, mid, 1), 2.0);
  EXPECT_DOUBLE_EQ(tr::local_loss(t, 7, tr::ImpactRow{3.0, 3}, 1), 4.0);  // weight 0
  EXPECT_EQ(tr::local_loss(t, 7, tr::ImpactRow{41.0, 41}, 1), 0.25);       // row 41 as it stands
  // Rows holding 0 (no local part of the model): linear, so 0 stays 0 and a
  // single zero row is approached continuously.
  EXPECT_EQ(tr::local_loss(t, 8, mid, 1), 0.0);
  t(9, 3, 1) = 3.0;
  EXPECT_DOUBLE_EQ(tr::local_loss(t, 9, mid, 1), 1.5);
  EXPECT_DOUBLE_EQ(tr::local_loss(t, 9, tr::ImpactRow{3.0, 3}, 1), 3.0);

  // The row of a collision is kept for the radius of the next step.
  tr::collision_row(2.5 * 2.7155 / 40);
  EXPECT_EQ(tr::tables().JCOL, 3);
}

// The logarithms taken once per run give the very values of the logarithms
// taken at each collision, for both local tables, rows with and without a
// positive value, the last row, and a species the run does not have.
TEST_F(Elloss, LocalLossFromTheRunsLogarithmsIsTheSame) {
  auto& st = rs::state();
  st.initc.nspec = 2;
  const double v[] = {4.0, 1.0, 0.0, 3.0e-7, -2.0, 1e300, 0.3};
  int n = 0;
  for (auto* t : {&st.se.seloc, &st.se.seloc110})
    for (int k = 1; k <= 3; ++k)
      for (int ie = 5; ie <= 8; ++ie)
        for (int j = 1; j <= 41; ++j) (*t)(ie, j, k) = v[n++ % 7];
  const double xs[] = {1.0, 2.25, 17.5, 40.999, 41.0, 3.0};
  std::vector<double> fresh, logs;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) tr::make_loss_logs();
    auto& out = pass == 0 ? fresh : logs;
    for (auto* t : {&st.se.seloc, &st.se.seloc110})
      for (int k = 1; k <= 3; ++k)
        for (int ie = 5; ie <= 8; ++ie)
          for (double x : xs) out.push_back(tr::local_loss(*t, ie, tr::ImpactRow{x, x < 41.0 ? int(x) : 41}, k));
  }
  ASSERT_EQ(fresh.size(), logs.size());
  for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i], logs[i]) << i;
  tr::drop_loss_logs();
}

TEST_F(Elloss, AxisTestAlong110And100) {
  const auto& e = tr::tables().ED0;
  double lim = 0.01;
  for (const tr::Vec3& d : {unit(1, 1, 0), unit(-1, 0, -1), unit(0, 1, -1)}) EXPECT_EQ(tr::isedir(d, e, lim), 2);
  for (const tr::Vec3& d : {unit(1, 0, 0), unit(0, 0, -1), unit(1, 1, 1)}) EXPECT_EQ(tr::isedir(d, e, lim), 1);
  EXPECT_EQ(lim, 0.01);
  // A large limit is capped at 0.24 (written back): about 21 degrees.
  lim = 0.5;
  const double deg = 3.14159265 / 180;
  const auto tilted = [&](double a) {
    return tr::Vec3{std::cos(a) / kSqrt2, std::cos(a) / kSqrt2, std::sin(a)};  // from [110] towards [001]
  };
  EXPECT_EQ(tr::isedir(tilted(20 * deg), e, lim), 2);
  EXPECT_EQ(lim, 0.24);
  EXPECT_EQ(tr::isedir(tilted(22 * deg), e, lim), 1);
  EXPECT_EQ(tr::isedir(unit(1, 0, 0), e, lim), 1);  // [100] is 45 degrees from its nearest axes
}

class CollisionLoss : public Elloss {
 protected:
  void SetUp() override {
    Elloss::SetUp();
    auto& st = rs::state();
    st.targc.z = 14;
    st.initc.z1(1) = 5;
    st.latt.alat = 2.7155;
    st.projc.a(1) = 0.15;
    st.targc.cex = 1.0;
    st.targc.arho = 0.05;
    st.targc.elsc = 0.0;
    st.optc.iopt1 = 23;
    ion.IE = 7;
    st.se.se(7, 1) = 10.0;
    for (int j = 1; j <= 41; ++j) {
      st.se.seloc110(7, j, 1) = 2.0;
      st.se.seloc(7, j, 1) = 7.0;
    }
  }
  // Direction at angle phi from [110] (towards [001]).
  void tilt(double phi) { ion.COSD = {std::cos(phi) / kSqrt2, std::cos(phi) / kSqrt2, std::sin(phi)}; }
  // The angle at which 1 - cos^4 equals f times the squared limit angle.
  static double edge(double lim, double f) { return std::acos(std::pow(1.0 - f * lim, 0.25)); }
  tr::IonState ion;
  const tr::ImpactRow row{5.0, 5};
};

// The critical angle of the <110> rows: psi1 = sqrt(28.82 z z1/(sqrt2 alat E));
// below the characteristic energy 28.82 z z1 sqrt2 alat/a^2 (344330 eV here)
// psi = sqrt(a psi1/(sqrt2 alat)). Hand values for z = 14, z1 = 5,
// alat = 2.7155, a = 0.15, cex = 1: at 1 MeV psi^2 = 5.253239625725e-4, at
// 10 keV psi^2 = 8.952411982756e-3. Directions just inside and outside take
// the two tables.
TEST_F(CollisionLoss, AxisTestChoosesTheTableByTheCriticalAngle) {
  const double cases[][2] = {{1e6, 5.253239625725432e-4}, {1e4, 8.952411982755952e-3}};
  for (const auto& c : cases) {
    ion.E = c[0];
    tilt(edge(c[1], 0.99));
    EXPECT_DOUBLE_EQ(tr::collision_loss(ion, 1, 2.0, row), 2.0) << c[0];
    tilt(edge(c[1], 1.01));
    EXPECT_DOUBLE_EQ(tr::collision_loss(ion, 1, 2.0, row), 7.0) << c[0];
  }
  // cex scales the angle: twice the angle takes four times the limit.
  rs::state().targc.cex = 2.0;
  ion.E = 1e6;
  tilt(edge(4 * 5.253239625725432e-4, 0.99));
  EXPECT_DOUBLE_EQ(tr::collision_loss(ion, 1, 2.0, row), 2.0);
}

TEST_F(CollisionLoss, NonLocalAndLocalPartsByTheWeight) {
  ion.E = 1e6;
  ion.COSD = unit(1, 0, 0);
  rs::state().targc.elsc = 0.3;
  // Q = L' arho se elsc + (1 - elsc) S_loc = 2*0.05*10*0.3 + 0.7*7.
  EXPECT_DOUBLE_EQ(tr::collision_loss(ion, 1, 2.0, row), 0.3 + 0.7 * 7.0);
  // Models without a local part.
  for (int m : {1, 2}) {
    rs::state().optc.iopt1 = m;
    EXPECT_DOUBLE_EQ(tr::collision_loss(ion, 1, 2.0, row), 0.3);
  }
  // elsc = 1 with a local table of zeros: the non-local part alone, no
  // undefined logarithm.
  rs::state().optc.iopt1 = 23;
  rs::state().targc.elsc = 1.0;
  for (int j = 1; j <= 41; ++j) rs::state().se.seloc(7, j, 1) = 0.0;
  EXPECT_DOUBLE_EQ(tr::collision_loss(ion, 1, 2.0, row), 1.0);
  // The check mode iz = 13: no electronic loss.
  rs::state().iz.iz = 13;
  EXPECT_EQ(tr::collision_loss(ion, 1, 2.0, row), 0.0);
}

TEST_F(CollisionLoss, FlightLoss) {
  ion.E = 100.0;
  // elsc = 0: neither E nor IE changes.
  EXPECT_EQ(tr::flight_loss(ion, 1, 3.0), 0.0);
  EXPECT_EQ(ion.E, 100.0);
  EXPECT_EQ(ion.IE, 7);
  // Q = d arho elsc se = 3*0.05*0.5*10.
  rs::state().targc.elsc = 0.5;
  EXPECT_DOUBLE_EQ(tr::flight_loss(ion, 1, 3.0), 0.75);
  EXPECT_DOUBLE_EQ(ion.E, 99.25);
  EXPECT_EQ(ion.IE, 100);
  // An energy used up: IE stays (the trajectory ends).
  ion.IE = 7;
  ion.E = 0.5;
  tr::flight_loss(ion, 1, 3.0);
  EXPECT_LT(ion.E, 0.0);
  EXPECT_EQ(ion.IE, 7);
  // iz = 13: no loss, the row follows the energy.
  rs::state().iz.iz = 13;
  ion.E = 50.0;
  EXPECT_EQ(tr::flight_loss(ion, 1, 3.0), 0.0);
  EXPECT_EQ(ion.E, 50.0);
  EXPECT_EQ(ion.IE, 51);
}

}  // namespace
