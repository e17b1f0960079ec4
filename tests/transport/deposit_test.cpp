// Recoils, vacancies and energy deposition: the damage-energy partition, the
// booking rules of a collision and of the rest energy at the stop, the
// diagnostic line, and the depth and lateral interval rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support.h"
#include <sstream>
#include <vector>
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"

namespace {

std::vector<double> numbers(const std::string& text) {
  std::istringstream s(text);
  std::vector<double> v;
  double x;
  while (s >> x) v.push_back(x);
  return v;
}

class Deposit : public ::testing::Test {
 protected:
  void SetUp() override {
    vsktest::silicon_boron();
    tr::setup_constants();
  }
  double col(int iw, int c) { return rs::state().storc.storc(iw, c); }
  tr::IonState ion{};
};

TEST_F(Deposit, DamageEnergyPartition) {
  // Evaluated separately (in Python) for T = 1000 eV in silicon:
  // fd = 0.01*14^(-7/3) = 2.1169044e-5, kd = 0.1334*14^(2/3)/sqrt(28.09) = 0.14620604,
  // e = fd*T, g = e + 0.4 e^0.75 + 3.4 e^(1/6) = 1.8316218, Tdam = T/(1 + kd g) = 788.77157.
  const double fd = rs::state().targc.fd, kd = rs::state().targc.kd;
  EXPECT_NEAR(fd, 2.1169044e-5, 1e-12);
  EXPECT_NEAR(kd, 0.14620604, 1e-8);
  EXPECT_NEAR(tr::damage_energy(1000.0, fd, kd), 788.77157, 1e-5);
  // Without electronic losses of the cascade the whole energy displaces.
  EXPECT_EQ(tr::damage_energy(123.0, 0.0, 0.0), 123.0);
}

// With fd = kd = 0 the damage energy is the transfer itself, so the
// thresholds can be placed exactly.
TEST_F(Deposit, VacanciesAtTheThresholds) {
  rs::RunState& st = rs::state();
  st.targc.fd = 0.0;
  st.targc.kd = 0.0;
  struct Case {
    double t;         // transfer, in units of ed = 15 eV
    double vacancies; // counted (atoms)
  };
  const Case cases[] = {{0.999, 0.0}, {1.0, 1.0}, {2.0, 1.0}, {2.5, 1.0}, {5.0, 2.0}, {10.0, 4.0}};
  int iw = 1;
  for (const auto& c : cases) {
    const double t = c.t * 15.0;
    tr::book_collision(ion, 1, iw, 1, t, 7.0, 1.0, false, 1);
    EXPECT_DOUBLE_EQ(col(iw, 1), c.vacancies) << c.t;
    EXPECT_DOUBLE_EQ(col(iw, 6), c.vacancies) << c.t;
    if (c.vacancies == 0.0) {
      EXPECT_EQ(col(iw, 5), t);  // phonons: the whole transfer
      EXPECT_EQ(col(iw, 2), 0.0);
      EXPECT_EQ(col(iw, 4), 0.0);
    } else {
      EXPECT_EQ(col(iw, 2), t);  // all of it displaces
      EXPECT_EQ(col(iw, 4), 0.0);
      EXPECT_EQ(col(iw, 5), 0.0);
    }
    EXPECT_EQ(col(iw, 3), 7.0);  // the ion's electronic loss in both cases
    ++iw;
  }
}

TEST_F(Deposit, ColumnSumsOfADisplacement) {
  const double wa = 0.5, t = 400.0, q = 12.0;
  tr::book_collision(ion, 1, 3, 1, t, q, wa, false, 1);
  const double tdam = tr::damage_energy(t, rs::state().targc.fd, rs::state().targc.kd);
  EXPECT_DOUBLE_EQ(col(3, 2), wa * tdam);
  EXPECT_DOUBLE_EQ(col(3, 2) + col(3, 4), wa * t);  // damage energy + recoils' ionisation = T
  EXPECT_DOUBLE_EQ(col(3, 3), wa * q);
  EXPECT_DOUBLE_EQ(col(3, 1), wa * 0.4 * tdam / 15.0);  // a cascade: 0.4 Tdam/ed vacancies
  EXPECT_EQ(col(3, 5), 0.0);
  // Nothing outside the event's interval, nothing in the stopped-ion columns.
  for (int c = 1; c <= 14; ++c) {
    EXPECT_EQ(col(2, c), 0.0);
    if (c >= 7) {
      EXPECT_EQ(col(3, c), 0.0);
    }
  }
}

TEST_F(Deposit, LayerConstantsInAmorphousMode) {
  tr::Tables& tb = tr::tables();
  tb.FDL(2) = 0.0;
  tb.KDL(2) = 1.0;  // Tdam = T/(1 + g(0)) = T
  tr::book_collision(ion, 1, 1, 1, 60.0, 0.0, 1.0, true, 2);
  EXPECT_DOUBLE_EQ(col(1, 2), 60.0);
  tr::book_collision(ion, 1, 2, 1, 60.0, 0.0, 1.0, false, 2);  // crystal: the substrate's constants
  EXPECT_LT(col(2, 2), 60.0);
}

TEST_F(Deposit, RestEnergyAtTheStop) {
  rs::RunState& st = rs::state();
  tr::loop().Tlast = 100.0;
  tr::book_rest(ion, 1, 4, 1, 10.0, 1.0, false, 1);  // below ed: phonons
  EXPECT_EQ(col(4, 5), 10.0);
  EXPECT_EQ(col(4, 1), 0.0);
  st.targc.fd = 0.0;
  st.targc.kd = 0.0;
  tr::book_rest(ion, 1, 5, 1, 75.0, 2.0, false, 1);  // 5 ed: 2 vacancies per atom
  EXPECT_EQ(col(5, 1), 4.0);
  EXPECT_EQ(col(5, 2), 150.0);
  EXPECT_EQ(col(5, 3), 0.0);  // the stop books no electronic loss
}

TEST_F(Deposit, NothingWithoutTheDamageSwitch) {
  rs::state().optc.idam = 0;
  tr::book_collision(ion, 1, 1, 1, 500.0, 5.0, 1.0, false, 1);
  tr::book_rest(ion, 1, 1, 1, 500.0, 1.0, false, 1);
  tr::book_flight_loss(1, 1, 5.0, 1.0);
  for (double v : rs::state().storc.storc) EXPECT_EQ(v, 0.0);
}

TEST_F(Deposit, FlightLossOnlyWithTheNonLocalWeight) {
  tr::book_flight_loss(1, 1, 5.0, 1.0);
  EXPECT_EQ(col(1, 3), 0.0);  // elsc = 0
  rs::state().targc.elsc = 0.5;
  tr::book_flight_loss(1, 1, 5.0, 2.0);
  EXPECT_EQ(col(1, 3), 10.0);
}

TEST_F(Deposit, MapsOnlyWithTwoDimensionalStatistics) {
  rs::RunState& st = rs::state();
  st.targc.fd = 0.0;
  st.targc.kd = 0.0;
  tr::book_collision(ion, 1, 2, 3, 60.0, 1.0, 1.0, false, 1);
  for (double v : st.stor21.vac2d) EXPECT_EQ(v, 0.0);
  st.optc.iprint = 1;
  tr::book_collision(ion, 1, 2, -3, 60.0, 1.0, 1.0, false, 1);
  EXPECT_EQ(st.stor21.vac2d(2, -3), 1.6);  // 0.4 * 60/15
  EXPECT_EQ(st.stor22.rec2d(2, -3), 1.6);
  EXPECT_EQ(st.stor21.nuc2d(2, -3), 60.0);
  EXPECT_EQ(st.stor21.ele2d(2, -3), 1.0);  // T - Tdam = 0, plus Q
}

TEST_F(Deposit, DiagnosticOfAnImplausibleTransfer) {
  // The line belongs to sub-threshold transfers: a displacement energy of
  // 1 MeV makes even a transfer above e0 one.
  rs::state().targc.ed = 1e6;
  ion.E = 5000.0;
  ion.XD = 12.5;
  tr::loop().nhdone = 42;
  const std::string out = vsktest::captured([&] {
    tr::book_collision(ion, 1, 1, 1, 20000.0, 3.0, 1.0, false, 1);  // above e0 = 10000
    tr::book_collision(ion, 1, 1, 1, 0.0, 3.0, 1.0, false, 1);      // not above 0
    tr::book_collision(ion, 1, 1, 1, 1.0, 3.0, 1.0, false, 1);      // plausible: no line
  });
  // Two free-form records (each over several lines): history, E, XD, YL, ZL,
  // XP(3), COSD(3), T, Q, s2h, psi, g, 0.
  const auto v = numbers(out);
  ASSERT_EQ(v.size(), 34u);
  EXPECT_EQ(v[0], 42);
  EXPECT_EQ(v[1], 5000.0);
  EXPECT_EQ(v[2], 12.5);
  EXPECT_EQ(v[11], 20000.0);
  EXPECT_EQ(v[12], 3.0);
  EXPECT_EQ(v[16], 0.0);
  EXPECT_EQ(v[17], 42);
  EXPECT_EQ(v[28], 0.0);
  // Not in the check mode iz = 12.
  rs::state().iz.iz = 12;
  EXPECT_EQ(vsktest::captured([&] { tr::book_collision(ion, 1, 1, 1, 0.0, 0.0, 1.0, false, 1); }), "");
}

TEST_F(Deposit, IntervalRules) {
  rs::state().cwidth.cwh = 4.0;
  EXPECT_EQ(tr::depth_interval(0.0), 1);
  EXPECT_EQ(tr::depth_interval(9.999), 1);
  EXPECT_EQ(tr::depth_interval(10.0), 2);
  EXPECT_EQ(tr::depth_interval(-3.0), 1);
  EXPECT_EQ(tr::depth_interval(3995.0), 400);
  EXPECT_EQ(tr::depth_interval(1e12), 400);
  EXPECT_EQ(tr::lateral_interval(0.0), 1);
  EXPECT_EQ(tr::lateral_interval(3.99), 1);
  EXPECT_EQ(tr::lateral_interval(4.0), 2);
  EXPECT_EQ(tr::lateral_interval(-2.0), -2);  // -0.5 cwh
  EXPECT_EQ(tr::lateral_interval(-4.0), -3);
  EXPECT_EQ(tr::lateral_interval(-3.99), -2);  // trunc(-0.9975 - 1) - 1
  EXPECT_EQ(tr::lateral_interval(115.99), 29);   // the last interval below the limit
  EXPECT_EQ(tr::lateral_interval(-111.99), -29); // trunc(-27.9975 - 1) - 1
  EXPECT_EQ(tr::lateral_interval(-112.0), -30);  // trunc(-29) - 1 = -30
  EXPECT_EQ(tr::lateral_interval(117.0), 30);
  EXPECT_EQ(tr::lateral_interval(1e9), 30);
  EXPECT_EQ(tr::lateral_interval(-1e9), -30);
  // Beyond the integers and not a number: still a column of the maps.
  EXPECT_EQ(tr::lateral_interval(1e300), 30);
  EXPECT_EQ(tr::lateral_interval(-1e300), -30);
  EXPECT_EQ(tr::lateral_interval(std::nan("")), -30);
  EXPECT_EQ(tr::depth_interval(std::nan("")), 400);
}

}  // namespace
