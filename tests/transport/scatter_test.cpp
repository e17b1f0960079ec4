// Scattering of one collision: the MAGIC angle against the classical
// scattering integral, the head-on limit, the Bessel functions against their
// tabulated values, and the laboratory angle, new direction and energy
// transfer against hand-derived values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console.h"
#include "runstate/runstate.h"
#include "vsk981/transport/scatter.h"

namespace {

constexpr double kPi = 3.14159265;  // the program's pi

class Scatter : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    rs::state().it.nexp = 4;
    rs::state().it.precr = 1e-5;  // as the dialog writes it
  }
};

// Screening function of potential iopt straight from its definition.
double phi(int iopt, double r) {
  const auto& p = rs::state().potenc;
  double s = 0.0;
  for (int j = 1; j <= 4; ++j) s += p.cv(j, iopt) * std::exp(-p.bv(j, iopt) * r);
  return s;
}

// Centre-of-mass angle of the classical orbit, independent of mag92:
// theta = pi - 2 b Int_{r0}^inf dr / (r^2 sqrt(1 - Phi(r)/(r eps) - b^2/r^2)),
// r0 by bisection, the integral after u = r0/r, u = 1 - t^2 (which removes
// the inverse-root singularity at r0) by the midpoint rule.
double classical_theta(int iopt, double eps, double b) {
  auto g = [&](double r) { return r - phi(iopt, r) / eps - b * b / r; };
  double lo = 1e-14, hi = b + 1.0 / eps + 1.0;
  for (int i = 0; i < 300; ++i) {
    const double m = 0.5 * (lo + hi);
    (g(m) > 0.0 ? hi : lo) = m;
  }
  const double r0 = 0.5 * (lo + hi);
  const int n = 40000;
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = (i + 0.5) / n;
    const double r = r0 / (1.0 - t * t);
    s += 2.0 * t / std::sqrt(1.0 - phi(iopt, r) / (r * eps) - b * b / (r * r));
  }
  return M_PI - 2.0 * b / r0 * (s / n);
}

double magic_theta(int iopt, double eps, double b, int* passes = nullptr) {
  double c2h, s2h, ct, st;
  std::int32_t nit = 0;
  tr::mag92(eps, b, iopt, c2h, s2h, ct, st, nit);
  if (passes) *passes = nit;
  return 2.0 * std::acos(std::sqrt(c2h));
}

// MAGIC is a fit to the scattering integral; its published accuracy is about
// two per cent for the universal potential where the angle is not small
// (theta above 0.1 here). Moliere shares that accuracy; the Kr-C constants fit
// less closely (up to about 5 per cent at eps near 0.1..1, b near 1).
TEST_F(Scatter, MagicAngleFollowsTheClassicalScatteringIntegral) {
  const struct {
    int iopt;
    double tol;
  } pots[] = {{1, 0.03}, {2, 0.03}, {3, 0.05}};
  const double eps_b[][2] = {{0.001, 0.2}, {0.001, 1.0}, {0.01, 0.5}, {0.01, 1.0}, {0.1, 0.2},
                             {0.1, 1.0},   {1.0, 0.2},   {1.0, 0.5},  {1.0, 1.0},  {10.0, 0.05},
                             {10.0, 0.2},  {10.0, 0.5}};
  for (const auto& pot : pots) {
    for (const auto& c : eps_b) {
      const double num = classical_theta(pot.iopt, c[0], c[1]);
      ASSERT_GT(num, 0.1);
      const double mag = magic_theta(pot.iopt, c[0], c[1]);
      EXPECT_NEAR(mag / num, 1.0, pot.tol) << "iopt " << pot.iopt << " eps " << c[0] << " b " << c[1];
    }
  }
}

TEST_F(Scatter, HeadOnCollisionTakesBOf1e8AndScattersBack) {
  for (int iopt = 1; iopt <= 3; ++iopt) {
    for (double eps : {0.01, 1.0, 100.0}) {
      double b = 0.0, c2h, s2h, ct, st;
      std::int32_t nit = 0;
      tr::mag92(eps, b, iopt, c2h, s2h, ct, st, nit);
      EXPECT_EQ(b, 1e-8);
      EXPECT_LT(c2h, 1e-6) << iopt << " " << eps;  // theta within 2e-3 of pi
      EXPECT_NEAR(ct, -1.0, 2e-6);
      EXPECT_NEAR(s2h + c2h, 1.0, 1e-15);
      EXPECT_NEAR(st * st + ct * ct, 1.0, 1e-12);
      EXPECT_GT(nit, 0);
      // b = 1e-8 given directly is the same collision.
      double b2 = 1e-8, c2h2, s2h2, ct2, st2;
      tr::mag92(eps, b2, iopt, c2h2, s2h2, ct2, st2, nit);
      EXPECT_EQ(c2h2, c2h);
    }
  }
}

TEST_F(Scatter, NewtonPassesAreCountedAndBounded) {
  int passes = 0;
  magic_theta(2, 1.0, 0.5, &passes);
  EXPECT_GE(passes, 2);
  EXPECT_LT(passes, 10);
  rs::state().it.precr = 1e-13;
  const double converged = magic_theta(2, 1.0, 0.5);
  // A precision no pass can meet: the iteration stops at the bound with the
  // distance it has reached, which is the converged one.
  rs::state().it.precr = -1.0;
  int bounded = 0;
  const double at_bound = magic_theta(2, 1.0, 0.5, &bounded);
  EXPECT_EQ(bounded, tr::kMag92MaxPasses);
  EXPECT_NEAR(at_bound, converged, 1e-13);
  // Not-a-number input ends after one pass.
  int nan_passes = 0;
  magic_theta(2, std::nan(""), 0.5, &nan_passes);
  EXPECT_EQ(nan_passes, 1);
}

TEST_F(Scatter, NexpCutsTheScreeningSum) {
  // Moliere has three terms: four or five give the same angle; the
  // universal potential loses its fourth term with nexp = 3.
  rs::state().it.nexp = 3;
  const double m3 = magic_theta(1, 0.5, 0.7), u3 = magic_theta(2, 0.5, 0.7);
  rs::state().it.nexp = 5;
  EXPECT_EQ(magic_theta(1, 0.5, 0.7), m3);
  EXPECT_NE(magic_theta(2, 0.5, 0.7), u3);
}

// Abramowitz and Stegun, Table 9.8 and 9.8.3/9.8.7/9.8.8: the polynomials
// hold |I1(x)/x - f| < 8e-9, |x K1(x) - f| < 8e-9 (x <= 2) and
// |sqrt(x) e^x K1(x) - f| < 2.2e-7 (x > 2); the tolerances are these bounds.
TEST_F(Scatter, BesselFunctionsMatchTheirTables) {
  const double i1[][2] = {{0.5, 0.2578943054}, {1.0, 0.5651591040}, {2.0, 1.590636855}, {3.0, 3.953370217}};
  for (const auto& c : i1) EXPECT_NEAR(tr::fbi1(c[0]), c[1], 8e-9 * c[0] + 1e-10) << c[0];
  const double k1[][2] = {{0.1, 9.853844781},     {0.5, 1.656441120},      {1.0, 0.6019072302},
                          {2.0, 0.1398658818},    {3.0, 0.04015643113},    {5.0, 0.004044613445},
                          {10.0, 1.864877345e-5}};
  for (const auto& c : k1) {
    const double x = c[0];
    const double tol = x <= 2.0 ? 8e-9 / x : 2.2e-7 * std::exp(-x) / std::sqrt(x);
    EXPECT_NEAR(tr::fbk1(x), c[1], tol + 1e-10 * c[1]) << x;
  }
}

TEST_F(Scatter, K1OfZeroPrintsItsLineAndAddsNothing) {
  double k = 1.0;
  const std::string out = vsktest::console([&] { k = tr::fbk1(0.0); });
  EXPECT_EQ(out, "     fbk1  x=0.\n");
  EXPECT_EQ(k, 0.0);
  // Moliere and Kr-C have no fourth term: each call of sasc prints the line
  // once and sums three terms.
  for (int iopt : {1, 3}) {
    double s = 0.0;
    const std::string line = vsktest::console([&] { s = tr::sasc(2.0, iopt); });
    EXPECT_EQ(line, "     fbk1  x=0.\n");
    const auto& p = rs::state().potenc;
    double three = 0.0;
    for (int j = 1; j <= 3; ++j) three += p.cv(j, iopt) * p.bv(j, iopt) * tr::fbk1(p.bv(j, iopt) * 2.0);
    EXPECT_EQ(s, three);
  }
  EXPECT_EQ(vsktest::console([] { tr::sasc(2.0, 2); }), "");
}

TEST_F(Scatter, InelasticityAndTimeIntegral) {
  EXPECT_EQ(tr::inelasticity(0.0, 1000.0, 0.4), 1.0);
  // 1 - 1.4*100/1000 = 0.86.
  EXPECT_DOUBLE_EQ(tr::inelasticity(100.0, 1000.0, 0.4), std::sqrt(0.86));
  // A loss beyond what the energy allows: the radicand becomes 1e-10.
  EXPECT_DOUBLE_EQ(tr::inelasticity(900.0, 1000.0, 0.4), 1e-5);
  EXPECT_DOUBLE_EQ(tr::inelasticity(1000.0 / 1.4, 1000.0, 0.4), 1e-5);
  // tau = p tan(theta/2): theta = 90 degrees gives tau = p.
  EXPECT_DOUBLE_EQ(tr::time_integral(0.3, 1.0, 0.0), 0.3);
  // A head-on collision at low energy rounds cos theta to -1: no correction
  // (p st/(1 + ct) would be 0/0 and spoil the path).
  double b = 0.0, c2h, s2h, ct, st;
  std::int32_t nit = 0;
  tr::mag92(0.01, b, 2, c2h, s2h, ct, st, nit);
  ASSERT_EQ(1.0 + ct, 0.0);
  EXPECT_EQ(tr::time_integral(0.0, st, ct), 0.0);
}

TEST_F(Scatter, LaboratoryAngle) {
  const double dummy_b = 1.0;
  // Elastic, equal masses: psi = theta/2.
  const double th = 1.2;
  tr::LabAngle la = tr::lab_angle(1.0, std::cos(th), std::sin(th), 0.3, 1.0, 1.0, 1000.0, 5, 14, 0.2, dummy_b, 2);
  EXPECT_NEAR(la.psi, 0.6, 1e-12);
  EXPECT_FALSE(la.small);
  // Light ion scattered backwards: g*ct + my < 0, psi = atan(...) + pi.
  la = tr::lab_angle(1.0, -0.9, std::sqrt(0.19), 0.95, 0.5, 1.0, 1000.0, 5, 14, 0.2, dummy_b, 2);
  EXPECT_NEAR(la.psi, std::atan(std::sqrt(0.19) / -0.4) + kPi, 1e-12);
  EXPECT_GT(la.psi, kPi / 2);
  // g*ct + my = 0: psi = pi/2.
  la = tr::lab_angle(0.8, -0.5, std::sqrt(0.75), 0.75, 0.4, 1.0, 1000.0, 5, 14, 0.2, dummy_b, 2);
  EXPECT_EQ(la.psi, kPi / 2);
  // The check mode suppresses the deflection.
  rs::state().iz.iz = 12;
  la = tr::lab_angle(1.0, std::cos(th), std::sin(th), 0.3, 1.0, 1.0, 1000.0, 5, 14, 0.2, dummy_b, 2);
  EXPECT_EQ(la.psi, 0.0);
}

// The momentum approximation is the small-angle limit of the orbit: where
// both apply (s2h just below 1e-6) it must agree with the MAGIC angle turned
// into the laboratory frame, 14.41 z1 z2 (1+my)/(a E) being 1/eps.
TEST_F(Scatter, SmallAngleFormJoinsTheMagicAngle) {
  const double z1 = 5, z2 = 14, m1 = 11, m2 = 28.0855;
  const double my = m1 / m2;
  const double a = 0.46850076 / (std::pow(z1, 0.23) + std::pow(z2, 0.23));
  const double f = a * m2 / (14.41 * z1 * z2 * (m1 + m2));
  for (int iopt = 1; iopt <= 3; ++iopt) {
    // Find b where s2h is just below 1e-6 at eps = 50.
    const double eps = 50.0, e = eps / f;
    double lo = 1.0, hi = 20.0;
    for (int i = 0; i < 60; ++i) {
      const double m = 0.5 * (lo + hi);
      double b = m, c2h, s2h, ct, st;
      std::int32_t nit = 0;
      tr::mag92(eps, b, iopt, c2h, s2h, ct, st, nit);
      (s2h < 1e-6 ? hi : lo) = m;
    }
    double b = hi, c2h, s2h, ct, st;
    std::int32_t nit = 0;
    tr::mag92(eps, b, iopt, c2h, s2h, ct, st, nit);
    ASSERT_LT(s2h, 1e-6);
    const double magic_psi = std::atan(st / (ct + my));
    tr::LabAngle la;
    vsktest::console([&] { la = tr::lab_angle(1.0, ct, st, s2h, my, eps, e, z1, z2, a, b, iopt); });
    EXPECT_TRUE(la.small);
    // MAGIC is within about 10 per cent at such small angles (see the
    // scattering-integral test above, where it falls short by 5..13 per cent).
    EXPECT_NEAR(la.psi / magic_psi, 1.0, 0.15) << iopt;
    // The same collision at eps above 100 keeps the MAGIC angle.
    const tr::LabAngle big = tr::lab_angle(1.0, ct, st, s2h, my, 100.5, e, z1, z2, a, b, iopt);
    EXPECT_FALSE(big.small);
    EXPECT_EQ(big.psi, magic_psi);
  }
}

TEST_F(Scatter, EnergyTransferWithTheInelasticCorrection) {
  const double my = 0.4, ec = 4 * my / ((1 + my) * (1 + my));
  tr::LabAngle la;
  la.psi = 1.0;
  // Elastic head-on: the largest transfer ec*E1.
  EXPECT_DOUBLE_EQ(tr::energy_transfer(ec, 1000.0, 1.0, 1.0, my, la), ec * 1000.0);
  // Inelastic: T = ec E1 (g s2h + (1-g)^2/4); g = 0.9, s2h = 0.25.
  EXPECT_DOUBLE_EQ(tr::energy_transfer(ec, 1000.0, 0.9, 0.25, my, la), ec * 1000.0 * (0.225 + 0.0025));
  // Small-angle form: s2h is (psi (g + my)/(2 g))^2.
  la.small = true;
  la.psi = 1e-3;
  const double h = 1e-3 * 1.3 / 1.8;
  EXPECT_DOUBLE_EQ(tr::energy_transfer(ec, 1000.0, 0.9, 5e-7, my, la), ec * 1000.0 * (0.9 * h * h + 0.0025));
  // A negative transfer (cos(theta/2) above 1 from the fit) prints E1 and T
  // and is kept with its sign.
  la.small = false;
  double t = 0.0;
  const std::string out = vsktest::console([&] { t = tr::energy_transfer(ec, 1000.0, 1.0, -1e-3, my, la); });
  EXPECT_LT(t, 0.0);
  const auto v = vsktest::numbers(out);
  ASSERT_EQ(v.size(), 2u) << out;
  EXPECT_EQ(v[0], 1000.0);
  EXPECT_DOUBLE_EQ(v[1], t);
  // The check mode transfers nothing.
  rs::state().iz.iz = 12;
  EXPECT_EQ(tr::energy_transfer(ec, 1000.0, 0.9, 0.25, my, la), 0.0);
}

TEST_F(Scatter, CrystalDirectionTurnsAwayFromThePartner) {
  tr::IonState ion;
  ion.COSD = {1.0, 0.0, 0.0};
  ion.XP = {2.0, 1.0, 1.0};
  const tr::Vec3 partner{2.0, 0.7, 1.0};  // 0.3 below the ion in y
  tr::Vec3 cosdo;
  tr::crystal_direction(ion, partner, 0.3, 0.2, cosdo);
  EXPECT_EQ(cosdo, (tr::Vec3{1.0, 0.0, 0.0}));
  EXPECT_NEAR(ion.COSD(1), std::cos(0.2), 1e-8);
  EXPECT_NEAR(ion.COSD(2), std::sin(0.2), 1e-8);
  EXPECT_NEAR(ion.COSD(3), 0.0, 1e-8);
  // A direction that has drifted from unit length is taken as its unit vector.
  ion.COSD = {0.0, 0.0, 2.0};
  ion.XP = {1.0, 1.0, 1.0};
  tr::crystal_direction(ion, tr::Vec3{1.0, 1.5, 1.0}, 0.5, 0.5, cosdo);
  EXPECT_NEAR(ion.COSD(2), -std::sin(0.5), 1e-8);
  EXPECT_NEAR(ion.COSD(3), std::cos(0.5), 1e-8);
  // p = 0: no plane of deflection; the direction only shrinks by cos psi.
  ion.COSD = {0.6, 0.8, 0.0};
  ion.XP = {1.0, 1.0, 1.0};
  tr::crystal_direction(ion, ion.XP, 0.0, 0.3, cosdo);
  EXPECT_DOUBLE_EQ(ion.COSD(1), 0.6 * std::cos(0.3));
  EXPECT_DOUBLE_EQ(ion.COSD(2), 0.8 * std::cos(0.3));
  EXPECT_EQ(ion.COSD(3), 0.0);
}

}  // namespace
