// The normalisation counts and the moments: implanted trajectories, cnorm by
// inorm, the moments of the stopping points and of the depth profiles
// against small distributions worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/reports/states.h"
#include "tests/reports/support.h"
#include "vsk981/reports/o1d971.h"
#include "vsk981/reports/yields.h"

namespace {

TEST(Normalisation, CnormByInorm) {
  // 100 histories; backscattered atoms B of a beam of W atoms per ion count
  // as B div W whole ions; transmitted atoms count one by one.
  const struct {
    int inorm, nspec, nat1, nat2, nback1, nback2, ntrans;
    double cnorm;
  } cases[] = {
      {1, 2, 1, 1, 4, 6, 3, 92.0},  // B = 10, W = 2: 100 - 3 - 5
      {3, 2, 1, 1, 4, 6, 3, 92.0},  // the same count
      {1, 2, 1, 2, 5, 6, 0, 97.0},  // B = 11, W = 3: the remainder 2 is dropped
      {1, 1, 2, 0, 5, 0, 1, 97.0},  // one species of nat 2: 5 div 2 = 2
      {2, 2, 1, 1, 4, 6, 3, 100.0},  // per history
      {0, 2, 1, 1, 4, 6, 3, 0.0},    // nothing normalised
      {4, 1, 1, 0, 0, 0, 0, 0.0},    // any other mode
      {-1, 1, 1, 0, 0, 0, 0, 0.0},
  };
  for (const auto& c : cases) {
    auto& s = rptest::fresh("NORM");
    s.optc.inorm = c.inorm;
    s.initc.nspec = c.nspec;
    s.initc.nat(1) = c.nat1;
    s.initc.nat(2) = c.nat2;
    s.countc.nback(1) = c.nback1;
    s.countc.nback(2) = c.nback2;
    s.countc.nback(3) = 50;  // beyond nspec: not counted
    s.countc.ntrans = c.ntrans;
    EXPECT_EQ(rp::cnorm(), c.cnorm) << "inorm " << c.inorm << " nback " << c.nback1 << "+"
                                    << c.nback2;
  }
}

TEST(Normalisation, ImplantedTrajectoriesDropRemainders) {
  auto& s = rptest::fresh("NIMP");
  s.initc.nspec = 2;
  s.initc.nat(1) = 1;
  s.initc.nat(2) = 2;
  s.countc.nback(1) = 3;
  s.countc.nback(2) = 5;   // 5 div 2 = 2, not 2.5
  s.countc.ntrans = 4;     // 4 div W = 4 div 3 = 1
  EXPECT_EQ(rp::nimpl(1, 3), 100 - 3 - 1);
  EXPECT_EQ(rp::nimpl(2, 3), 100 - 2 - 1);
}

// Fills the moment sums of species 1 with ions at depths x, lateral
// coordinates y and path lengths p, weight 1 each (nimpl = nh).
void stops(const std::vector<double>& x, const std::vector<double>& y,
           const std::vector<double>& p) {
  auto& s = rs::state();
  s.initc.nh = static_cast<int>(x.size());
  std::vector<double> w(x.size(), 1.0);
  rptest::add_stops(1, static_cast<int>(x.size()), x.data(), y.data(), p.data(), w.data());
}

TEST(StopMoments, ThreeIonsByHand) {
  // Depths 10, 20, 30: mean 20, variance 200/3, skewness 0, kurtosis
  // (2 10^4/3)/(200/3)^2 = 1.5. Paths 15, 25, 50: mean 30, variance 650/3.
  // Lateral 1, -2, 3: q = 14/3, sum x y^2 = 360, sum x^2 y^2 = 9800, sum y^4 = 98.
  auto& s = rptest::fresh("MOM3");
  s.optc.iprint = 1;
  s.countc.ncoll = 45;
  stops({10, 20, 30}, {1, -2, 3}, {15, 25, 50});
  const auto m = rp::stop_moments(1, 1);
  const double q = 14.0 / 3.0;
  // Tolerances: a few ulps of the sums of squares and their differences.
  EXPECT_NEAR(m.mean, 20.0, 1e-12);
  EXPECT_NEAR(m.pmean, 30.0, 1e-12);
  EXPECT_DOUBLE_EQ(m.coll, 15.0);
  EXPECT_NEAR(m.s, std::sqrt(200.0 / 3.0), 1e-12);
  EXPECT_NEAR(m.psd, std::sqrt(650.0 / 3.0), 1e-12);
  EXPECT_NEAR(m.skew, 0.0, 1e-12);
  EXPECT_NEAR(m.kurt, 1.5, 1e-12);
  EXPECT_NEAR(m.sl, std::sqrt(q), 1e-12);
  EXPECT_NEAR(m.l1, 360.0 / (3.0 * std::pow(q, 1.5)), 1e-10);
  EXPECT_NEAR(m.l2, 9800.0 / (3.0 * q * q), 1e-10);
  EXPECT_NEAR(m.l3, 98.0 / (3.0 * q * q), 1e-12);
}

TEST(StopMoments, TwoPointDistributionByHand) {
  // Three ions at 10 and one at 20: a two-point distribution with p = 1/4,
  // mean 12.5, s = 10 sqrt(pq) = 4.3301, skewness (1 - 2p)/sqrt(pq) = 2/sqrt(3),
  // kurtosis (1 - 3pq)/(pq) = 7/3.
  rptest::fresh("MOM2");
  stops({10, 10, 10, 20}, {0, 0, 0, 0}, {10, 10, 10, 20});
  const auto m = rp::stop_moments(1, 1);
  EXPECT_NEAR(m.mean, 12.5, 1e-12);
  EXPECT_NEAR(m.s, 10.0 * std::sqrt(3.0 / 16.0), 1e-12);
  EXPECT_NEAR(m.skew, 2.0 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(m.kurt, 7.0 / 3.0, 1e-11);
  EXPECT_NEAR(m.psd, m.s, 1e-12);
  EXPECT_EQ(m.sl, 0.0);  // no 2-D statistics
}

TEST(StopMoments, NothingImplantedOrOneIon) {
  auto& s = rptest::fresh("MOM0");
  s.optc.iprint = 1;
  s.initc.nh = 4;
  s.countc.ntrans = 4;  // every ion left through the rear face
  s.countc.ncoll = 10;
  s.sum.sum(1, 1) = 5.0;
  auto m = rp::stop_moments(1, 1);
  EXPECT_EQ(m.mean, 0.0);
  EXPECT_EQ(m.s, 0.0);
  EXPECT_EQ(m.sl, 0.0);
  EXPECT_DOUBLE_EQ(m.coll, 2.5);  // still formed

  // One stopped ion: no spread, the means are printed.
  rptest::fresh("MOM1");
  rs::state().optc.iprint = 1;
  stops({7.3}, {2.0}, {9.1});
  m = rp::stop_moments(1, 1);
  EXPECT_DOUBLE_EQ(m.mean, 7.3);
  EXPECT_DOUBLE_EQ(m.pmean, 9.1);
  EXPECT_EQ(m.s, 0.0);
  EXPECT_EQ(m.psd, 0.0);
  EXPECT_EQ(m.skew, 0.0);
  EXPECT_EQ(m.kurt, 0.0);
  EXPECT_DOUBLE_EQ(m.sl, 2.0);  // the lateral moments do not depend on the depth variance
}

rp::DepthProfile profile(std::initializer_list<double> v) {
  rp::DepthProfile p{};
  int i = 1;
  for (double x : v) p(i++) = x;
  return p;
}

TEST(ProfileMoments, SmallDistributionsByHand) {
  // cw = 10: interval i at depth 10 i.
  // (1, 2, 1): mean 20, variance 50, skewness 0, kurtosis (2 0.25 10^4)/50^2 = 2.
  auto m = rp::profile_moments(10.0, 4.0, rp::view(profile({1, 2, 1})));
  EXPECT_NEAR(m.mean, 20.0, 1e-12);
  EXPECT_NEAR(m.s, std::sqrt(50.0), 1e-12);
  EXPECT_NEAR(m.skew, 0.0, 1e-12);
  EXPECT_NEAR(m.kurt, 2.0, 1e-12);
  // (3, 1): the two-point distribution of above.
  m = rp::profile_moments(10.0, 4.0, rp::view(profile({3, 1})));
  EXPECT_NEAR(m.mean, 12.5, 1e-12);
  EXPECT_NEAR(m.s, std::sqrt(18.75), 1e-12);
  EXPECT_NEAR(m.skew, 2.0 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(m.kurt, 7.0 / 3.0, 1e-11);
  // A total larger than the sum (a profile per history with ions lost):
  // the weights add up to 1/2: m1 = 80/8 = 10, m2 = 1800/8 = 225, var 125.
  m = rp::profile_moments(10.0, 8.0, rp::view(profile({1, 2, 1})));
  EXPECT_NEAR(m.mean, 10.0, 1e-12);
  EXPECT_NEAR(m.s, std::sqrt(125.0), 1e-12);
}

TEST(ProfileMoments, NoSpreadGivesMinusOne) {
  // All in one interval; and a profile of zeros with a total of 1.
  for (const auto& p : {profile({0, 0, 5}), profile({})}) {
    const auto m = rp::profile_moments(10.0, 5.0, rp::view(p));
    EXPECT_EQ(m.s, -1.0);
    EXPECT_EQ(m.skew, 0.0);
    EXPECT_EQ(m.kurt, 0.0);
  }
}

TEST(ProfileMoments, TheTwoLinesOrNothing) {
  rptest::fresh("DEP9");
  const auto p = profile({3, 1});
  EXPECT_EQ(rptest::report_text([&] { rp::dep971(10.0, 4.0, rp::view(p)); }),
            "      MEAN PROJECTED RANGE = 0.125E+02     STANDARD DEVIATION =    0.433E+01\n"
            "     SKEWNESS =              0.115E+01     KURTOSIS =              0.233E+01\n");
  EXPECT_EQ(rptest::report_text([&] { rp::dep971(10.0, 0.0, rp::view(p)); }), "");
  const auto one = profile({0, 2});
  EXPECT_EQ(rptest::report_text([&] { rp::dep971(10.0, 2.0, rp::view(one)); }),
            "      MEAN PROJECTED RANGE = 0.200E+02     STANDARD DEVIATION =   -0.100E+01\n"
            "     SKEWNESS =              0.000E+00     KURTOSIS =              0.000E+00\n");
}

}  // namespace
