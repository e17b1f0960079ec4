// Electronic stopping models: the model pieces against hand-derived values,
// the normalisation integrals against quadrature, and what se94 stores for
// every model code.
//
// The fixture is 10 keV boron (Z1 = 5, M1 = 11) in silicon (Z2 = 14,
// M2 = 28.1, alat = 2.715 Angstrom, ck = cex = 1), the universal potential:
// screening length A = 0.46850076/(5^0.23 + 14^0.23) = 0.142710755294810664,
// F = A M2/(14.41 Z1 Z2 (M1 + M2)) = 1.01677356456e-4 /eV, eps = 1.01677.
// Reference values: the formulas evaluated in 30-digit arithmetic (mpmath);
// tolerance 1e-12 relative for a few pow/exp/log calls on rounded inputs.
#include "vsk981/setup/stopping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "runstate/runstate.h"
#include "tests/support/child.h"
#include "vsk981/setup/normint.h"
#include "vsk981/setup/potentials.h"
#include "vsk981/setup/zbl.h"

namespace {

constexpr double kZ1 = 5.0, kM1 = 11.0, kE = 10000.0;
constexpr double kA = 0.142710755294810663843;
constexpr double kPmax = 2.715;
const double kF = kA * 28.1 / (14.41 * 5.0 * 14.0 * (11.0 + 28.1));

void silicon() {
  rs::RunState& st = rs::state();
  st.targc.z = 14.0;
  st.targc.mt = 28.1;
  st.targc.ck = 1.0;
  st.targc.cex = 1.0;
  st.latt.alat = 2.715;
  st.it.nexp = 4;
  st.it.precr = 1e-5;
  st.vfermc.vfermc = 0.97411;
  const double c[8] = {2.072, 0.0044516, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3, 0.035198};
  for (int m = 1; m <= 8; ++m) st.protoc.protoc(m) = c[m - 1];
}

class Stopping : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    silicon();
  }
  void TearDown() override { rs::reset(); }
};

void expect_rel(double got, double want, double tol = 1e-12) {
  EXPECT_NEAR(got, want, tol * std::fabs(want));
}

TEST_F(Stopping, LindhardScharff) {
  // X = 5^(2/3) + 14^(2/3); 1.212 5^(7/6) 14 / (X^1.5 sqrt 11) sqrt(1e4).
  expect_rel(vsk::sel91(kZ1, kM1, kE), 129.619036243437429838);
  // The correction factor multiplies it.
  rs::state().targc.ck = 1.3;
  expect_rel(vsk::sel91(kZ1, kM1, kE), 168.504747116468658790);
  // It grows as the square root of the energy.
  expect_rel(vsk::sel91(kZ1, kM1, 4.0 * kE), 2.0 * 168.504747116468658790);
}

TEST_F(Stopping, BetheBloch) {
  struct Case {
    double z1, m1, z2, want;
    const char* what;
  };
  // E = 100 keV; u = E/(456 M1 Z2 I_e); 8 pi (14.41 Z1)^2 / (I_e u) ln(1 + u + Cb/u).
  const Case cases[] = {
      // Cb = 100 Z1/Z2 = 21.4214 below Z1 = 3; I_e = 9.75 + 58.5 14^-1.19 = 12.28083.
      {2.999, 4.0, 14.0, 50662.2620360879604380, "Z1 2.999: Cb = 100 Z1/Z2"},
      {3.0, 4.0, 14.0, 33980.8187273447162060, "Z1 3: Cb = 5"},
      // I_e = 12 + 7/12 below Z2 = 13.
      {5.0, 11.0, 12.0, 287712.481106444853928, "Z2 12: I_e = 12 + 7/Z2"},
      {5.0, 11.0, 13.0, 317832.520593138167113, "Z2 13: I_e = 9.75 + 58.5 Z2^-1.19"},
  };
  for (const Case& c : cases) {
    rs::state().targc.z = c.z2;
    SCOPED_TRACE(c.what);
    expect_rel(vsk::sebb91(c.z1, c.m1, 1e5), c.want);
  }
}

TEST_F(Stopping, OenRobinsonProfile) {
  // 0.045 S_LS/(pi A^2) = 91.1628765233226418 (pi = 3.14159265), times exp(-0.3 g r).
  expect_rel(vsk::seoe9w(kZ1, kM1, kE, kA, 1.0, 1.5), 58.1280164540901664048);
  expect_rel(vsk::seoe9w(kZ1, kM1, kE, kA, 0.7, 1.5), 66.5296530330846570231);
  expect_rel(vsk::seoe9w(kZ1, kM1, kE, kA, 1.0, 0.0), 91.1628765233226417829);
}

TEST_F(Stopping, ExponentialProfileNormalisation) {
  // H = alat/(4A) = 4.756124, I = 0.3 cex, K = 1 - (1 + I H) exp(-I H),
  // P = pmax/A = 19.024495.
  // cex = 1, g = 1: I = 0.3, K = 0.417396.
  expect_rel(vsk::sioe91(kZ1, kM1, kE, kA, kPmax, 1.0), 233.216906353010363579);
  // cex = 1.2, g = 0.5: I = 0.36, K = 0.510535.
  rs::state().targc.cex = 1.2;
  expect_rel(vsk::sioe91(kZ1, kM1, kE, kA, kPmax, 0.5), 144.998710247175410606);
}

TEST_F(Stopping, FirsovProfile) {
  // v = sqrt(2 (0.001 E)/M1/50) = 0.1906925; D = 1 + 0.30416 (19)^(1/3) r A;
  // (1.22/pi) 0.8853 19^(5/3) 27.2 v / D^5.
  expect_rel(vsk::sefi92(kZ1, kM1, kE, kA, 1.5), 108.292046352461324422);  // D = 1.1737416
  // Up to r = 1000 the formula holds, beyond it the loss is zero.
  expect_rel(vsk::sefi92(kZ1, kM1, kE, kA, 1000.0), 1.10848460102023060991e-8);  // D = 116.8277
  EXPECT_EQ(vsk::sefi92(kZ1, kM1, kE, kA, 1000.0000001), 0.0);
  EXPECT_EQ(vsk::sefi92(kZ1, kM1, kE, kA, 5000.0), 0.0);
}

// The disc integrals by spline against adaptive quadrature of 2 pi p
// profile(r(p)) with the exact closest approach (mpmath, 25 digits). The
// integrand bends sharply near p = 0, where r(p) rises fastest; 101 knots
// over 0..pmax leave a discretisation error of a few 1e-6 (Simpson's rule on
// the same knots is off by 1.5e-6 for the first case), hence 1e-5 relative.
TEST_F(Stopping, NormalisationIntegrals) {
  rs::state().optc.iopt = 2;
  expect_rel(vsk::sioe9w(kZ1, kM1, kF, kE, kA, kPmax, 2, 1.0), 125.045429964697924814, 1e-5);
  expect_rel(vsk::sioe9w(kZ1, kM1, kF, kE, kA, kPmax, 2, 0.6), 306.733576298415584335, 1e-5);
  expect_rel(vsk::sifi9z(kZ1, kM1, kF, kE, kA, kPmax, 2), 169.434086937554858560, 1e-5);
  // Each call starts the spline state afresh and leaves its integral there.
  const rs::Spappr& sp = rs::state().spappr;
  EXPECT_EQ(sp.ierr, 0);
  EXPECT_EQ(sp.nspl, 101);
  EXPECT_EQ(sp.fint, vsk::sifi9z(kZ1, kM1, kF, kE, kA, kPmax, 2));
  rs::state().spappr.d2beg = 5.0;
  EXPECT_EQ(vsk::sifi9z(kZ1, kM1, kF, kE, kA, kPmax, 2), sp.fint);
  EXPECT_EQ(sp.d2beg, 0.0);
}

TEST_F(Stopping, NormalisationOfAZeroDisc) {
  // pmax = 0: all knots at 0, the spline refuses them (code 2 with the knots
  // 0 and 0) and the integral stays 0.
  auto r = vsktest::run_in_child([] {
    return vsk::sioe9w(kZ1, kM1, kF, kE, kA, 0.0, 2, 1.0) == 0.0 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\n\n     *** SUBROUTINE SPLIN3 ERROR NO  2 ***     0.00000000000000E+00     0.00000000000000E+00\n");
}

// One se94 call whose results start at sentinels, so that what a model does
// not store shows.
struct Entry {
  double se = -1.0, sl1 = -2.0, sl2 = -3.0;
};
constexpr double kCex1 = 0.6, kCex2 = 1.0;
Entry entry(std::int32_t iopt1, std::int32_t j, double p, double r, double cex1 = kCex1, double cex2 = kCex2) {
  Entry x;
  vsk::se94(kZ1, kM1, kF, kE, kA, cex1, cex2, 1.01, p, kPmax, r, j, 2, iopt1, x.se, x.sl1, x.sl2);
  return x;
}

double s_lb() { return 1.0 / (1.0 / vsk::sel91(kZ1, kM1, kE) + 1.0 / vsk::sebb91(kZ1, kM1, kE)); }
double s_z() { return vsk::sez94(kZ1, kM1, kE, 1.01); }
double ex(double g, double p) {  // the exponential profile, 0.045 S_LS/(pi A^2) exp(-0.3 g p/A)
  return 91.1628765233226417829 * std::exp(-0.3 * g * p / kA);
}

TEST_F(Stopping, NonLocalPartsAlone) {
  // S_LB = 1/(1/S_LS + 1/S_BB); at 10 keV S_LS = 129.619036, S_BB = 5560389.709
  // (u = 0.0115954) and S_LB = 129.616014746061741.
  for (std::int32_t code : {1, 16, 36}) {
    const Entry x = entry(code, 1, 0.0, 0.567);
    EXPECT_EQ(x.se, s_lb()) << code;
    EXPECT_EQ(x.sl1, -2.0) << code;
    EXPECT_EQ(x.sl2, -3.0) << code;
  }
  for (std::int32_t code : {2, 26, 46}) {
    const Entry x = entry(code, 1, 0.0, 0.567);
    EXPECT_EQ(x.se, s_z()) << code;
    EXPECT_EQ(x.sl1, -2.0) << code;
    EXPECT_EQ(x.sl2, -3.0) << code;
  }
  expect_rel(s_lb(), 129.616014746061740909);
}

TEST_F(Stopping, UnknownCodesStoreNothing) {
  for (std::int32_t code : {0, 3, 10, 12, 17, 22, 27, 53, 113, -1, -13, -23}) {
    const Entry x = entry(code, 1, 0.0, 0.567);
    EXPECT_EQ(x.se, -1.0) << code;
    EXPECT_EQ(x.sl1, -2.0) << code;
    EXPECT_EQ(x.sl2, -3.0) << code;
  }
}

TEST_F(Stopping, RawProfiles) {
  const double r = 1.5, p = 0.4;
  for (std::int32_t code : {33, 43}) {
    const Entry x = entry(code, 3, p, r);
    EXPECT_EQ(x.se, code == 33 ? s_lb() : s_z());
    EXPECT_EQ(x.sl1, vsk::seoe9w(kZ1, kM1, kE, kA, kCex1, r));
    EXPECT_EQ(x.sl2, vsk::seoe9w(kZ1, kM1, kE, kA, kCex2, r));
  }
  for (std::int32_t code : {34, 44}) {
    const Entry x = entry(code, 3, p, r);
    EXPECT_EQ(x.se, code == 34 ? s_lb() : s_z());
    expect_rel(x.sl1, ex(kCex1, p));
    expect_rel(x.sl2, ex(kCex2, p));
  }
  for (std::int32_t code : {35, 45}) {
    const Entry x = entry(code, 3, p, r);
    EXPECT_EQ(x.se, code == 35 ? s_lb() : s_z());
    expect_rel(x.sl1, 108.292046352461324422);
    EXPECT_EQ(x.sl2, x.sl1);
  }
}

TEST_F(Stopping, NormalisedProfiles) {
  const double r = 1.5, p = 0.4;
  rs::Arr<double, 1, 3>& norm = rs::state().senorm.senorm;
  for (std::int32_t code : {13, 23}) {
    const double s = code == 13 ? s_lb() : s_z();
    const Entry x = entry(code, 1, 0.0, r);
    EXPECT_EQ(norm(1), vsk::sioe9w(kZ1, kM1, kF, kE, kA, kPmax, 2, kCex1));
    EXPECT_EQ(norm(2), vsk::sioe9w(kZ1, kM1, kF, kE, kA, kPmax, 2, kCex2));
    EXPECT_EQ(x.se, s);
    EXPECT_EQ(x.sl1, s * vsk::seoe9w(kZ1, kM1, kE, kA, kCex1, r) / norm(1));
    EXPECT_EQ(x.sl2, s * vsk::seoe9w(kZ1, kM1, kE, kA, kCex2, r) / norm(2));
    // Code 33 has the same se; its local entries lack the factor S/N.
    const Entry raw = entry(code + 20, 1, 0.0, r);
    EXPECT_EQ(raw.se, x.se);
    expect_rel(x.sl1, raw.sl1 * s / norm(1));
  }
  for (std::int32_t code : {14, 24}) {
    const double s = code == 14 ? s_lb() : s_z();
    const Entry x = entry(code, 1, p, r);
    EXPECT_EQ(norm(1), vsk::sioe91(kZ1, kM1, kE, kA, kPmax, kCex1));
    EXPECT_EQ(norm(2), vsk::sioe91(kZ1, kM1, kE, kA, kPmax, kCex2));
    expect_rel(x.sl1, s * ex(kCex1, p) / norm(1));
    expect_rel(x.sl2, s * ex(kCex2, p) / norm(2));
  }
  for (std::int32_t code : {15, 25}) {
    const double s = code == 15 ? s_lb() : s_z();
    const Entry x = entry(code, 1, p, r);
    EXPECT_EQ(norm(3), vsk::sifi9z(kZ1, kM1, kF, kE, kA, kPmax, 2));
    expect_rel(x.sl1, s * 108.292046352461324422 / norm(3));
    EXPECT_EQ(x.sl2, x.sl1);
  }
}

TEST_F(Stopping, NormalisationsComeFromTheFirstRow) {
  // Rows j = 2..41 reuse the values computed at j = 1, whatever they are.
  rs::Arr<double, 1, 3>& norm = rs::state().senorm.senorm;
  norm(1) = 2.0;
  norm(2) = 4.0;
  norm(3) = 8.0;
  const double r = 1.5, p = 0.4;
  Entry x = entry(23, 2, p, r);
  EXPECT_EQ(x.sl1, s_z() * vsk::seoe9w(kZ1, kM1, kE, kA, kCex1, r) / 2.0);
  EXPECT_EQ(x.sl2, s_z() * vsk::seoe9w(kZ1, kM1, kE, kA, kCex2, r) / 4.0);
  x = entry(25, 41, p, r);
  EXPECT_EQ(x.sl1, s_z() * vsk::sefi92(kZ1, kM1, kE, kA, r) / 8.0);
  EXPECT_EQ(norm(1), 2.0);
  EXPECT_EQ(norm(2), 4.0);
  // Row 1 replaces them.
  entry(23, 1, 0.0, r);
  EXPECT_NE(norm(1), 2.0);
  EXPECT_NE(norm(2), 4.0);
  EXPECT_EQ(norm(3), 8.0);
}

TEST_F(Stopping, EqualExponentFactorsGiveEqualVariants) {
  for (std::int32_t code : {13, 14, 15, 23, 24, 25, 33, 34, 35, 43, 44, 45}) {
    entry(code, 1, 0.0, 0.57, 0.8, 0.8);
    const Entry x = entry(code, 7, 0.4, 1.5, 0.8, 0.8);
    EXPECT_EQ(x.sl1, x.sl2) << code;
  }
}

}  // namespace
