// The cubic spline: reproduction of cubic polynomials and their integrals,
// the natural spline, evaluation of the last spline, and the four error
// conditions with their console lines.
#include "vsk981/setup/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runstate/runstate.h"
#include "tests/support/child.h"

namespace {

class Spline : public ::testing::Test {
 protected:
  void SetUp() override { rs::reset(); }
  void TearDown() override { rs::reset(); }
};

// y = 2x^3 - 3x^2 + x - 4 and its derivatives and integral.
double cubic(double x) { return ((2.0 * x - 3.0) * x + 1.0) * x - 4.0; }
double cubic1(double x) { return (6.0 * x - 6.0) * x + 1.0; }
double cubic2(double x) { return 12.0 * x - 6.0; }
double cubic_integral(double a, double b) {
  auto prim = [](double x) { return ((0.5 * x - 1.0) * x + 0.5) * x * x - 4.0 * x; };
  return prim(b) - prim(a);
}

// A build with its evaluation at the given points.
struct Fit {
  std::vector<double> x, y, deriv, zz, fvalue, fderiv;
  void call(std::int32_t ind) {
    const auto n = static_cast<std::int32_t>(x.size());
    const auto m = static_cast<std::int32_t>(zz.size());
    deriv.assign(2 * x.size(), -99.0);
    fvalue.assign(zz.size(), -99.0);
    fderiv.assign(2 * zz.size() + 2, -99.0);
    vsk::splin3(x.data(), y.data(), deriv.data(), n, n, zz.data(), fvalue.data(), fderiv.data(), m,
                m + 1, ind);
  }
  // The derivative outputs: first and second derivative of point k (1-based).
  double f1(std::size_t k) const { return fderiv[k - 1]; }
  double f2(std::size_t k) const { return fderiv[k - 1 + zz.size() + 1]; }
};

Fit cubic_run(std::vector<double> knots, std::vector<double> points) {
  Fit r;
  r.x = std::move(knots);
  for (double v : r.x) r.y.push_back(cubic(v));
  r.zz = std::move(points);
  return r;
}

// The not-a-knot spline of a cubic is the cubic itself. The tolerances
// allow for the 15-digit constants 0.333333333333333 and 0.166666666666667
// of the scheme (relative 1e-15 each) on values of order 100.
TEST_F(Spline, NotAKnotReproducesACubic) {
  // Unequal knots, points in increasing, then decreasing order, on knots,
  // between them and at both ends.
  Fit r = cubic_run({-1.0, -0.2, 0.5, 1.3, 2.0, 3.1, 4.0, 5.5},
                    {-1.0, -0.7, 0.0, 0.5, 1.9, 3.1, 5.5, 4.2, 2.5, 0.1, -0.95});
  r.call(-1);
  const rs::Spappr& sp = rs::state().spappr;
  EXPECT_EQ(sp.ierr, 0);
  EXPECT_EQ(sp.nspl, 8);
  EXPECT_EQ(sp.d2beg, 0.0);
  EXPECT_EQ(sp.d2end, 0.0);
  for (std::size_t i = 1; i <= r.x.size(); ++i) {
    EXPECT_NEAR(r.deriv[i - 1], cubic1(r.x[i - 1]), 1e-11) << "knot " << i;
    EXPECT_NEAR(r.deriv[i - 1 + r.x.size()], cubic2(r.x[i - 1]), 1e-11) << "knot " << i;
  }
  for (std::size_t k = 1; k <= r.zz.size(); ++k) {
    const double z = r.zz[k - 1];
    EXPECT_NEAR(r.fvalue[k - 1], cubic(z), 1e-11) << z;
    EXPECT_NEAR(r.f1(k), cubic1(z), 1e-11) << z;
    EXPECT_NEAR(r.f2(k), cubic2(z), 1e-11) << z;
  }
  // Exact integral over [-1, 5.5]: x^4/2 - x^3 + x^2/2 - 4x from -1 to 5.5,
  // 284.28125 - 6.
  EXPECT_NEAR(sp.fint, cubic_integral(-1.0, 5.5), 1e-11);
  EXPECT_NEAR(sp.fint, 278.28125, 1e-11);
}

TEST_F(Spline, NotAKnotWithFourKnots) {
  // The smallest spline: the first and last elimination rows meet.
  Fit r = cubic_run({0.0, 1.0, 2.5, 3.0}, {0.3, 2.9});
  r.call(-1);
  EXPECT_NEAR(r.fvalue[0], cubic(0.3), 1e-12);
  EXPECT_NEAR(r.fvalue[1], cubic(2.9), 1e-12);
  EXPECT_NEAR(rs::state().spappr.fint, cubic_integral(0.0, 3.0), 1e-12);
}

TEST_F(Spline, PrescribedEndCurvature) {
  // With the cubic's own second derivatives at the ends, the spline is the cubic.
  Fit r = cubic_run({0.0, 0.4, 1.0, 1.7, 2.0, 3.0}, {0.2, 2.6});
  rs::state().spappr.d2beg = cubic2(0.0);
  rs::state().spappr.d2end = cubic2(3.0);
  r.call(0);
  EXPECT_NEAR(r.fvalue[0], cubic(0.2), 1e-12);
  EXPECT_NEAR(r.fvalue[1], cubic(2.6), 1e-12);
  EXPECT_NEAR(rs::state().spappr.fint, cubic_integral(0.0, 3.0), 1e-12);
  // The prescribed values are kept in the state.
  EXPECT_EQ(rs::state().spappr.d2beg, -6.0);
  EXPECT_EQ(rs::state().spappr.d2end, 30.0);

  // ind = 0 with both zero is the natural spline. Knots 0..3 with values
  // 0, 1, 0, 1: M0 = M3 = 0 and 4 M1 + M2 = -12, M1 + 4 M2 = 12, so
  // M1 = -4, M2 = 4; integral 3/2 - (M0 + 2 M1 + 2 M2 + M3)/24 = 1.5.
  Fit n;
  n.x = {0.0, 1.0, 2.0, 3.0};
  n.y = {0.0, 1.0, 0.0, 1.0};
  n.zz = {0.5};
  rs::state().spappr.d2beg = 0.0;
  rs::state().spappr.d2end = 0.0;
  n.call(0);
  const double want_m[] = {0.0, -4.0, 4.0, 0.0};
  // First derivatives s(i) - (M(i)/3 + M(i+1)/6) h(i), the last s(3) + (M(3)/6 + M(4)/3) h(3).
  const double want_d[] = {5.0 / 3.0, -1.0 / 3.0, -1.0 / 3.0, 5.0 / 3.0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(n.deriv[4 + i], want_m[i], 1e-14) << i;
    EXPECT_NEAR(n.deriv[i], want_d[i], 1e-14) << i;
  }
  EXPECT_NEAR(rs::state().spappr.fint, 1.5, 1e-14);
  // On the first interval y(t) = (5/3) t - (2/3) t^3, 0.75 at t = 0.5.
  EXPECT_NEAR(n.fvalue[0], 0.75, 1e-14);
}

TEST_F(Spline, EvaluatesTheLastSplineBuilt) {
  Fit r = cubic_run({-1.0, 0.0, 1.0, 2.0, 3.0}, {});
  r.call(-1);
  const double fint = rs::state().spappr.fint;
  // Evaluation alone, passing the same knots and derivatives again.
  std::vector<double> zz = {2.5, -0.5, 1.25, 3.0, -1.0}, fv(5), fd(10);
  vsk::splin3(r.x.data(), r.y.data(), r.deriv.data(), 5, 5, zz.data(), fv.data(), fd.data(), 5, 5, 1);
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(fv[k], cubic(zz[k]), 1e-12) << zz[k];
    EXPECT_NEAR(fd[k], cubic1(zz[k]), 1e-12) << zz[k];
    EXPECT_NEAR(fd[5 + k], cubic2(zz[k]), 1e-12) << zz[k];
  }
  EXPECT_EQ(rs::state().spappr.fint, fint);
  EXPECT_EQ(rs::state().spappr.ierr, 0);
}

// Runs the spline in a child process and returns what it printed.
std::string printed(Fit& r, std::int32_t ind) {
  auto res = vsktest::run_in_child([&] {
    r.call(ind);
    return 0;
  });
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.err, "");
  return res.out;
}

const std::string kHead = "\n\n     *** SUBROUTINE SPLIN3 ERROR NO ";

TEST_F(Spline, TooFewKnots) {
  Fit r = cubic_run({0.0, 1.0, 2.0}, {0.5});
  EXPECT_EQ(printed(r, -1), kHead + " 1 ***\n");
  // Nothing is built and the state keeps its earlier values but the code.
  rs::state().spappr.fint = 7.5;
  rs::state().spappr.nspl = 11;
  rs::state().spappr.d2beg = 2.0;
  r.call(-1);
  EXPECT_EQ(rs::state().spappr.ierr, 1);
  EXPECT_EQ(rs::state().spappr.fint, 7.5);
  EXPECT_EQ(rs::state().spappr.nspl, 11);
  EXPECT_EQ(rs::state().spappr.d2beg, 2.0);
  EXPECT_EQ(r.fvalue[0], -99.0);
}

TEST_F(Spline, KnotsNotIncreasing) {
  Fit r = cubic_run({0.0, 1.0, 1.0, 2.0}, {0.5});
  EXPECT_EQ(printed(r, -1), kHead + " 2 ***     0.10000000000000E+01     0.10000000000000E+01\n");
  rs::state().spappr.fint = 7.5;
  r.call(-1);
  EXPECT_EQ(rs::state().spappr.ierr, 2);
  EXPECT_EQ(rs::state().spappr.fint, 7.5);
  EXPECT_EQ(r.fvalue[0], -99.0);
  // A decreasing pair is reported at its first knot.
  Fit d = cubic_run({0.0, 1.0, 2.0, 1.5, 3.0}, {});
  EXPECT_EQ(printed(d, 0), kHead + " 2 ***     0.20000000000000E+01     0.15000000000000E+01\n");
}

TEST_F(Spline, PointsOutsideTheKnots) {
  // The last knot itself is evaluated without a message; a point just above
  // it gives code 3 and zeros, one below the first knot code 4; the points
  // after them are still evaluated.
  Fit r = cubic_run({0.0, 1.0, 2.0, 3.0, 4.0}, {4.0, 4.5, 2.5, -0.25, 0.5});
  EXPECT_EQ(printed(r, -1), kHead + " 3 ***     0.45000000000000E+01\n" +  //
                                kHead + " 4 ***    -0.25000000000000E+00\n");
  r.call(-1);
  EXPECT_EQ(rs::state().spappr.ierr, 4);
  EXPECT_NEAR(r.fvalue[0], cubic(4.0), 1e-12);
  EXPECT_EQ(r.fvalue[1], 0.0);
  EXPECT_EQ(r.f1(2), 0.0);
  EXPECT_EQ(r.f2(2), 0.0);
  EXPECT_NEAR(r.fvalue[2], cubic(2.5), 1e-12);
  EXPECT_EQ(r.fvalue[3], 0.0);
  EXPECT_EQ(r.f1(4), 0.0);
  EXPECT_EQ(r.f2(4), 0.0);
  EXPECT_NEAR(r.fvalue[4], cubic(0.5), 1e-12);
  // The first knot is inside the range too.
  Fit f = cubic_run({0.0, 1.0, 2.0, 3.0}, {3.0, 0.0});
  EXPECT_EQ(printed(f, -1), "");
}

TEST_F(Spline, NoPointsEvaluatesNothing) {
  Fit r = cubic_run({0.0, 1.0, 2.0, 3.0}, {});
  EXPECT_EQ(printed(r, -1), "");
  r.call(-1);
  EXPECT_NEAR(rs::state().spappr.fint, cubic_integral(0.0, 3.0), 1e-12);
}

}  // namespace
