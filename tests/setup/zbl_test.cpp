// ZBL electronic stopping: proton, helium and heavy-ion forms in each of
// their branches, for the substrate and for layer components.
//
// Target data: the 1985 proton-stopping coefficients and Fermi velocities
// of silicon, carbon and germanium from the published ZBL tables (the
// element data in shared/zbl/elements.csv). Reference values: the formulas
// evaluated step by step in 30-digit arithmetic (mpmath); the intermediate
// values that decide the branches are quoted beside each case. Tolerance
// 1e-12 relative: the decimal inputs round to 8-byte reals, and each case
// chains up to a dozen pow, exp and log calls, each within an ulp or two.
#include "vsk981/setup/zbl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "runstate/runstate.h"

namespace {

struct Element {
  double z, vf;
  double c[8];
};
constexpr Element kSi{14, 0.97411, {2.072, 0.0044516, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3, 0.035198}};
constexpr Element kC{6, 1.0, {3.2579, 0.0049148, 2.7156, 0.36473, 2092.2, 1.0291, 2643.6, 0.018237}};
constexpr Element kGe{32, 0.95, {3.6932, 0.0044813, 8.608, 0.27638, 2982.7, 0.9276, 3166.6, 0.030874}};

// The substrate, and (as the run input reader does) its copy in layer
// position 1, component 1.
void set_substrate(const Element& el) {
  rs::RunState& st = rs::state();
  st.targc.z = el.z;
  st.vfermc.vfermc = el.vf;
  for (int m = 1; m <= 8; ++m) st.protoc.protoc(m) = el.c[m - 1];
  st.protoc.protoc(9) = 1.23;  // elements 9..13 take no part in the stopping
  st.layer.zll(1, 1) = el.z;
  st.vfl.vfl(1, 1) = el.vf;
  for (int m = 1; m <= 13; ++m) st.prol.prol(1, 1, m) = st.protoc.protoc(m);
}

void set_component(int l, int c, const Element& el) {
  rs::RunState& st = rs::state();
  st.layer.zll(l, c) = el.z;
  st.vfl.vfl(l, c) = el.vf;
  for (int m = 1; m <= 8; ++m) st.prol.prol(l, c, m) = el.c[m - 1];
}

class Zbl : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    set_substrate(kSi);
  }
  void TearDown() override { rs::reset(); }
};

void expect_rel(double got, double want, const char* what) {
  EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << what;
}

TEST_F(Zbl, ProtonForm) {
  // Silicon at x0 = 25 keV: S_low = 22.29570, S_high = 323.5425, sp(25) =
  // 10 S_low S_high / (S_low + S_high) = 208.583271724649168.
  expect_rel(vsk::spz92(25000.0), 208.583271724649168014, "25 keV: no velocity factor");
  // 10 keV: sp(25) (10/25)^0.45 (Z2 = 14 > 6).
  expect_rel(vsk::spz92(10000.0), 138.104068005032290384, "10 keV in silicon");
  // 100 keV: S_low = 44.76569, S_high = 63.62141, no factor.
  expect_rel(vsk::spz92(100000.0), 262.767115543957841092, "100 keV in silicon");
  // Carbon, 10 keV: sp(25) = 116.968194565564193 times (10/25)^0.25.
  set_substrate(kC);
  expect_rel(vsk::spz92(10000.0), 93.0213813347224111372, "10 keV in carbon");
}

TEST_F(Zbl, HydrogenAndHeliumAreChosenByTheAtomicNumber) {
  // z1 exactly 1 takes the proton form whatever the mass: deuterium of
  // 10 keV gets the proton stopping at 10 keV, not at 5 keV per amu.
  EXPECT_EQ(vsk::sez94(1.0, 2.0, 10000.0, 1.0), vsk::spz92(10000.0));
  EXPECT_EQ(vsk::sez94(1.0, 1.008, 10000.0, 0.5), vsk::spz92(10000.0));
  EXPECT_EQ(vsk::sez94(2.0, 3.0, 400000.0, 1.0), vsk::saz92(400000.0));
  // Anything else is a heavy ion.
  EXPECT_NE(vsk::sez94(1.0000001, 1.008, 10000.0, 1.0), vsk::spz92(10000.0));
}

TEST_F(Zbl, HeliumForm) {
  // he = E/4000 keV per amu. At he <= 1 the value at he0 = 1 (L = 0,
  // a = 0.2865, h = 1 + 0.0077 exp(-57.76), sp(1) = 49.00117) times sqrt(he).
  expect_rel(vsk::saz92(4000.0), 48.8273008835454688176, "he = 1");
  expect_rel(vsk::saz92(2000.0), 48.8273008835454688176 * std::sqrt(0.5), "he = 0.5");
  expect_rel(vsk::saz92(2000.0), 34.5261155617909044258, "he = 0.5");
  // 400 keV: he = 100, L = ln 100, a = 1.704966768892367, h = 1.00000098017,
  // sp(100) = 262.7671155; no square root.
  expect_rel(vsk::saz92(400000.0), 860.008576595767023885, "he = 100");
}

TEST_F(Zbl, HeavyIonNormalBranch) {
  struct Case {
    const char* what;
    double z1, m1, e, lam, want;
  };
  const Case cases[] = {
      // v = 1.9576 >= 1, vr = 2.00645, yr = vr/5^0.6667 = 0.68616, q = 0.45075:
      // 0.2 <= q < 0.9 - 0.025 Z1 = 0.775, so l1 = b (q - 0.2)/|0.775 - 0.2000001|.
      {"B 1 MeV, l1 on the rising part", 5, 11, 1e6, 1.01, 1842.90444434860328196},
      // vr = 5.75395, yr = 1.96772, q = 0.83105 between 0.775 and 1 - 0.025*5
      // = 0.875: l1 = b = 0.187147 > l0 lambda.
      {"B 9 MeV, l1 = b", 5, 11, 9e6, 1.01, 1675.24639163013318225},
      // vr = 8.55028, yr = 2.92400, q = 0.92506 >= 0.875: l1 = b (1 - q)/0.125.
      {"B 20 MeV, l1 on the falling part", 5, 11, 2e7, 1.01, 1233.92504067701775624},
  };
  for (const Case& c : cases) expect_rel(vsk::sez94(c.z1, c.m1, c.e, c.lam), c.want, c.what);
}

TEST_F(Zbl, HeavyIonLowVelocityBranch) {
  struct Case {
    const char* what;
    const Element* target;
    double z1, m1, e, lam, want;
  };
  const Case cases[] = {
      // v = 0.19576 < 1, vr = 0.74918 <= 1: yr = max(0.13, 5^-0.6667) =
      // 0.34198, q = 0.21431; vrmin = 1, vmin = 0.74540, eee = 152796.47 eV,
      // kappa' = 0.375 (Z1 <= 19 in silicon).
      {"B 10 keV in silicon", &kSi, 5, 11, 1e4, 1.01, 235.042369847230601034},
      // vr = 0.73332 <= 1, yr = max(0.13, 33^-0.6667 = 0.0972) = 0.13,
      // q = 0.0014711 < 0.2 so l1 = 0; vrmin = 0.13 33^0.6667 = 1.33763,
      // eee = 2594388.3 eV, kappa' = 0.5.
      {"As 10 keV in silicon", &kSi, 33, 75, 1e4, 0.9, 159.490894295746263246},
      // vr = 1.21655 > 1 but vr/33^0.6667 = 0.1182 < 0.13: low-velocity
      // branch with yr = 0.13.
      {"As 2 MeV in silicon", &kSi, 33, 75, 2e6, 0.9, 2255.54185788731475471},
      // The power of the energy: silicon and germanium take 0.375 up to
      // Z1 = 19 and 0.5 from Z1 = 20; carbon takes 0.375 for every ion.
      {"K 10 keV in silicon", &kSi, 19, 39, 1e4, 1.0, 381.485344308908937174},
      {"Ca 10 keV in silicon", &kSi, 20, 40, 1e4, 1.0, 233.260636342915742813},
      {"K 10 keV in germanium", &kGe, 19, 39, 1e4, 1.0, 444.075065568175935717},
      {"Ca 10 keV in germanium", &kGe, 20, 40, 1e4, 1.0, 269.956912678166008355},
      {"Ca 10 keV in carbon", &kC, 20, 40, 1e4, 1.0, 241.535454316505928210},
      // vr = 0.79591, q = 0.040627.
      {"P 100 keV in silicon", &kSi, 15, 31, 1e5, 1.0, 883.565156697952693790},
  };
  for (const Case& c : cases) {
    set_substrate(*c.target);
    expect_rel(vsk::sez94(c.z1, c.m1, c.e, c.lam), c.want, c.what);
  }
}

TEST_F(Zbl, SubstrateLayerPositionEqualsTheSubstrateForm) {
  // Layer position 1, component 1 carries the substrate's data, so the layer
  // form gives the same bits for every ion, species and energy.
  rs::RunState& st = rs::state();
  const double z1[] = {1, 2, 5, 15, 33};
  const double m1[] = {1.008, 4.0026, 11.009, 30.974, 74.922};
  for (const Element* el : {&kSi, &kC, &kGe}) {
    set_substrate(*el);
    for (int k = 1; k <= 3; ++k) {
      st.lamb.alamb(k) = 0.8 + 0.1 * k;
      st.lambl.alambl(1, k) = st.lamb.alamb(k);
    }
    for (int i = 0; i < 5; ++i) {
      for (double e = 10.0; e < 5e7; e *= 1.7) {
        for (int k = 1; k <= 3; ++k) {
          ASSERT_EQ(vsk::sez94l(z1[i], m1[i], e, k, 1, 1), vsk::sez94(z1[i], m1[i], e, st.lamb.alamb(k)))
              << z1[i] << " " << e << " " << k;
        }
      }
      EXPECT_EQ(vsk::spz94l(3e4, 1, 1), vsk::spz92(3e4));
      EXPECT_EQ(vsk::saz94l(3e4, 1, 1), vsk::saz92(3e4));
    }
  }
}

TEST_F(Zbl, LayerComponentTakesItsOwnData) {
  // Component 2 of layer position 3 is carbon, the substrate stays silicon:
  // the layer form gives carbon's values (the reference case of carbon
  // above) with the lambda factor of its own position and species.
  set_component(3, 2, kC);
  rs::state().lambl.alambl(3, 2) = 1.0;
  rs::state().lambl.alambl(3, 1) = 7.0;  // another species: not used
  expect_rel(vsk::sez94l(20, 40, 1e4, 2, 3, 2), 241.535454316505928210, "Ca 10 keV in carbon");
  expect_rel(vsk::spz94l(10000.0, 3, 2), 93.0213813347224111372, "proton 10 keV in carbon");
  EXPECT_EQ(vsk::sez94l(1.0, 2.0, 10000.0, 2, 3, 2), vsk::spz94l(10000.0, 3, 2));
  EXPECT_EQ(vsk::sez94l(2.0, 4.0, 10000.0, 2, 3, 2), vsk::saz94l(10000.0, 3, 2));
  // The lambda factor reaches the result through the effective charge.
  rs::state().lambl.alambl(3, 2) = 1.5;
  EXPECT_GT(vsk::sez94l(20, 40, 1e4, 2, 3, 2), 241.6);
}

}  // namespace
