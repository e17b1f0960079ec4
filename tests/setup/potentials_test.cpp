// Screening lengths and the distance of closest approach of the Moliere,
// universal and Kr-C potentials.
//
// Reference roots were found by bisection of g(r) = r - Phi(r)/eps - x^2/r
// to 40 significant digits (mpmath); they do not depend on the Newton
// iteration or its start value.
#include "vsk981/setup/potentials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

class Potentials : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    rs::state().it.nexp = 4;      // the input dialog's values
    rs::state().it.precr = 1e-5;
  }
  void TearDown() override { rs::reset(); }
  static void set_it(std::int32_t nexp, double precr) {
    rs::state().it.nexp = nexp;
    rs::state().it.precr = precr;
  }
};

// Relative tolerance for a root the iteration returns at precr = 1e-5: the
// step that meets the test is at most 1e-5 r, and Newton's error after it is
// of the order of the square of that step, so 1e-9 holds with a wide margin.
constexpr double kRootTol = 1e-9;

TEST_F(Potentials, ScreeningLengths) {
  // 0.46850076 / (2 sqrt 14)^(2/3) = 0.46850076 / 3.8258... and
  // 0.46850076 / (2 * 14^0.23) = 0.46850076 / 3.66975...; Kr-C takes the
  // universal form; boron in silicon 0.46850076 / (5^0.23 + 14^0.23).
  // Tolerance: a few roundings of pow and sqrt.
  EXPECT_NEAR(vsk::screen(14, 14, 1), 0.12245625044415012666, 1e-15);
  EXPECT_NEAR(vsk::screen(14, 14, 2), 0.12766470789096408380, 1e-15);
  EXPECT_EQ(vsk::screen(14, 14, 3), vsk::screen(14, 14, 2));
  EXPECT_NEAR(vsk::screen(5, 14, 2), 0.14271075529481066384, 1e-15);
  // Any option below 1 takes the Moliere form.
  EXPECT_EQ(vsk::screen(14, 14, 0), vsk::screen(14, 14, 1));
  EXPECT_EQ(vsk::screen(14, 14, -3), vsk::screen(14, 14, 1));
}

TEST_F(Potentials, ClosestApproachAgainstExactRoots) {
  struct Case {
    double eps, x;
    std::int32_t iopt, nexp;
    double root;
  };
  const Case cases[] = {
      {1.0, 0.5, 2, 4, 0.79627408520155722680},   // universal, all four terms
      {1.0, 0.5, 2, 3, 0.78797181789986799440},   // without 0.1818 exp(-3.2 x)
      {0.05, 1e-8, 2, 4, 2.8258640712532157770},  // nearly head-on
      {10.0, 2.0, 1, 3, 2.0120645904306309583},   // Moliere
      {0.3, 1.0, 3, 3, 1.6278570710593412366},    // Kr-C
  };
  for (const Case& c : cases) {
    set_it(c.nexp, 1e-5);
    const double r = vsk::r9z(c.eps, c.x, c.iopt);
    EXPECT_NEAR(r, c.root, kRootTol * c.root) << "eps " << c.eps << " x " << c.x << " iopt " << c.iopt;
    // At the precision of 1e-12 the root is met to rounding.
    set_it(c.nexp, 1e-12);
    EXPECT_NEAR(vsk::r9z(c.eps, c.x, c.iopt), c.root, 1e-14 * c.root);
  }
}

TEST_F(Potentials, HeadOnCollisionIsTheImpactParameterOneEMinusEight) {
  // x = 0 is replaced by 1e-8, so both give the same bits; the exact root
  // for x = 0 differs from that of 1e-8 only in the 34th digit.
  for (std::int32_t iopt = 1; iopt <= 3; ++iopt) {
    for (double eps : {0.001, 0.05, 1.0, 100.0}) {
      EXPECT_EQ(vsk::r9z(eps, 0.0, iopt), vsk::r9z(eps, 1e-8, iopt)) << iopt << " " << eps;
    }
  }
  EXPECT_NEAR(vsk::r9z(0.05, 0.0, 2), 2.8258640712532157770, kRootTol * 2.83);
}

TEST_F(Potentials, NumberOfScreeningTerms) {
  // Moliere has three terms: nexp 4 and 5 add terms of coefficient zero.
  set_it(3, 1e-5);
  const double m3 = vsk::r9z(10.0, 2.0, 1);
  set_it(4, 1e-5);
  EXPECT_EQ(vsk::r9z(10.0, 2.0, 1), m3);
  set_it(5, 1e-5);
  EXPECT_EQ(vsk::r9z(10.0, 2.0, 1), m3);
  // The universal potential loses a real term at nexp = 3 (roots above:
  // 0.79627 with four terms, 0.78797 with three).
  set_it(3, 1e-5);
  const double u3 = vsk::r9z(1.0, 0.5, 2);
  set_it(4, 1e-5);
  const double u4 = vsk::r9z(1.0, 0.5, 2);
  EXPECT_GT(u4 - u3, 0.008);
  // Without terms the potential vanishes and the ion passes at x.
  set_it(0, 1e-5);
  EXPECT_EQ(vsk::r9z(1.0, 0.5, 2), 0.5);
}

TEST_F(Potentials, StartValueBranches) {
  // A precision no ratio can exceed stops the iteration after one pass, so
  // the result is one Newton step from the start value (values by hand, 40
  // digits):
  set_it(4, 1e30);
  std::int32_t passes = 0;
  // Universal, eps 1, x 5: r0 = ln(0.5099/5)/0.9423 = -2.4228 < x, start at
  // x; Phi(5) = 0.052259, Phi'(5) = -0.021455, step -0.025852.
  EXPECT_NEAR(vsk::r9z_cut(1.0, 5.0, 2, 80.0, passes), 5.0258521792173890430, 1e-14);
  EXPECT_EQ(passes, 1);
  // Universal, eps 0.05, x 0.5: r0 = 3.199978 >= x, r1 = ln(0.5099/(0.05
  // r0))/0.9423 = 1.2300200 > x, start at r1; Phi = 0.35626, Phi' = -0.23533,
  // step -1.0385929.
  EXPECT_NEAR(vsk::r9z_cut(0.05, 0.5, 2, 80.0, passes), 2.2686129372526271369, 1e-14);
  // Moliere, eps 1, x 0.01: r0 = ln(35)/0.3 = 11.851 >= x, r1 = ln(0.35/
  // 11.851)/0.3 = -11.741 < x, start at x; Phi = 0.98657, Phi' = -1.32187,
  // step -0.29699146.
  set_it(3, 1e30);
  EXPECT_NEAR(vsk::r9z_cut(1.0, 0.01, 1, 80.0, passes), 0.30699145861803486435, 1e-15);
}

TEST_F(Potentials, ExponentCutOff) {
  // Moliere's first term alone, eps 1e-36, x 270: at r = 270 the exponent
  // 0.3 r = 81 exceeds 80, the term counts as zero and the ion passes at x
  // exactly; with the cut-off 100 the term (0.35 exp(-81)/1e-36 = 2.3)
  // pushes the root to 270.890894985582878762.
  set_it(1, 1e-12);
  EXPECT_EQ(vsk::r9z(1e-36, 270.0, 1), 270.0);
  std::int32_t passes = 0;
  EXPECT_NEAR(vsk::r9z_cut(1e-36, 270.0, 1, 100.0, passes), 270.890894985582878762, 1e-12);
}

TEST_F(Potentials, NeverBelowTheImpactParameterAndSolvesTheEquation) {
  // Over energies and impact parameters of the stopping table and beyond:
  // the result is not below x (Phi > 0) and makes g(r) vanish to within
  // the precision (|g(r)| <= precr * r * g'(r) bounds the distance to the root).
  const rs::Potenc& pot = rs::state().potenc;
  for (std::int32_t iopt = 1; iopt <= 3; ++iopt) {
    for (double eps = 1e-4; eps < 2e4; eps *= 3.7) {
      for (double x = 0.0; x < 60.0; x = x * 1.9 + 0.013) {
        std::int32_t passes = 0;
        const double r = vsk::r9z_cut(eps, x, iopt, 80.0, passes);
        const double xx = x == 0.0 ? 1e-8 : x;
        ASSERT_GE(r, xx) << iopt << " " << eps << " " << x;
        double phi = 0.0, dphi = 0.0;
        for (int j = 1; j <= 4; ++j) {
          phi += pot.cv(j, iopt) * std::exp(-pot.bv(j, iopt) * r);
          dphi -= pot.cv(j, iopt) * pot.bv(j, iopt) * std::exp(-pot.bv(j, iopt) * r);
        }
        const double g = r - phi / eps - xx * xx / r;
        const double dg = 1.0 - dphi / eps + xx * xx / (r * r);
        EXPECT_LE(std::fabs(g) / dg, 1e-5 * r) << iopt << " " << eps << " " << x;
        EXPECT_LT(passes, 60) << iopt << " " << eps << " " << x;
      }
    }
  }
}

TEST_F(Potentials, PathologicalInput) {
  std::int32_t passes = 0;
  // A negative precision can never be met: the iteration stops at its bound
  // and returns its latest value, which by then is the root.
  set_it(4, -1.0);
  const double r = vsk::r9z_cut(1.0, 0.5, 2, 80.0, passes);
  EXPECT_EQ(passes, vsk::kMaxNewtonPasses);
  EXPECT_NEAR(r, 0.79627408520155722680, 1e-15);
  // eps = 0: every value is not a number, which ends the iteration after one pass.
  set_it(4, 1e-5);
  EXPECT_TRUE(std::isnan(vsk::r9z_cut(0.0, 0.5, 2, 80.0, passes)));
  EXPECT_EQ(passes, 1);
}

}  // namespace
