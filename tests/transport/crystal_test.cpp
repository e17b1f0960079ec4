// Crystal mode: the built-in site tables (the diamond structure of type 4
// and the site-count cuts), the parity rule, the collision radius, the site
// list with its random draws in order, the partner search and the partner
// and cell bookkeeping around a collision and a free flight.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console.h"
#include "runstate/runstate.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/tables.h"

namespace {

constexpr double kPi = 3.14159265;

using Pt = std::array<int, 3>;  // a point in units of alat/2 (doubled coordinates)

class Crystal : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    tr::reset_tables();
  }
};

// ---------------------------------------------------------------------------
// Site tables.

// Sites of list (s, t, q) for the cell with lower corner c (units of alat), doubled.
std::vector<Pt> list_of(const Pt& c, int s, int t, int q, int count) {
  const auto& lt = rs::state().latt;
  std::vector<Pt> v;
  for (int m = 1; m <= count; ++m) {
    Pt p;
    for (int x = 0; x < 3; ++x) p[x] = 2 * c[x] + static_cast<int>(std::lround(2 * lt.siteco(x + 1, m, s, t, q)));
    v.push_back(p);
  }
  return v;
}

// The diamond lattice with the cell of lower corner (0,0,0) on sublattice 2:
// integer points of even sum, and the points (I+1/2, J+1/2, K+1/2) with I+J+K odd.
// The interstitial positions are the other diamond lattice: integer points of
// odd sum and half-integer points with I+J+K even.
bool even_all(const Pt& p) { return p[0] % 2 == 0 && p[1] % 2 == 0 && p[2] % 2 == 0; }
bool odd_all(const Pt& p) { return (p[0] & 1) && (p[1] & 1) && (p[2] & 1); }
int floor_half(int x) { return (x - ((x % 2 + 2) % 2)) / 2; }
bool diamond_atom(const Pt& p) {
  if (even_all(p)) return (p[0] / 2 + p[1] / 2 + p[2] / 2) % 2 == 0;
  if (odd_all(p)) return ((floor_half(p[0]) + floor_half(p[1]) + floor_half(p[2])) % 2 + 2) % 2 == 1;
  return false;
}
bool diamond_interstitial(const Pt& p) { return (even_all(p) || odd_all(p)) && !diamond_atom(p); }
bool fcc_atom(const Pt& p) { return even_all(p) && ((p[0] / 2 + p[1] / 2 + p[2] / 2) % 2 + 2) % 2 == 0; }

// Squared distance (units of (alat/2)^2) of a point from the closed cell with lower corner c.
int dist2_from_cell(const Pt& p, const Pt& c) {
  int d2 = 0;
  for (int x = 0; x < 3; ++x) {
    const int lo = 2 * c[x], hi = 2 * c[x] + 2;
    const int d = p[x] < lo ? lo - p[x] : (p[x] > hi ? p[x] - hi : 0);
    d2 += d * d;
  }
  return d2;
}

tr::Vec3 centre_of(const Pt& c) { return {c[0] + 0.5, c[1] + 0.5, c[2] + 0.5}; }

std::vector<Pt> cells_around() {
  std::vector<Pt> v;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j)
      for (int k = -2; k <= 2; ++k) v.push_back({i, j, k});
  return v;
}

TEST_F(Crystal, SiteCountsOfTheFourLatticeTypes) {
  const auto& n = rs::state().latt.nsite;
  const int expect[][5] = {
      // type, class 1 sub 1, class 1 sub 2, class 2 sub 1, class 2 sub 2
      {1, 8, 0, 8, 0}, {2, 9, 0, 9, 0}, {3, 4, 4, 4, 4}, {4, 29, 30, 30, 29}};
  for (const auto& e : expect) {
    EXPECT_EQ(n(1, e[0], 1), e[1]);
    EXPECT_EQ(n(2, e[0], 1), e[2]);
    EXPECT_EQ(n(1, e[0], 2), e[3]);
    EXPECT_EQ(n(2, e[0], 2), e[4]);
  }
}

// Every cell lists the atoms of its own closed cube first and exactly those,
// so every atom of the crystal appears in the own part of exactly the cells
// whose cube holds it (8 for a corner atom, 1 for a centre atom); every entry
// is an atom; the whole list holds the atoms within alat of the cell.
TEST_F(Crystal, DiamondSiteListsFollowTheStructure) {
  const int own[3] = {0, 5, 4};  // own sites of sublattice 1 (corners of odd sum + centre) and 2
  std::map<Pt, int> own_count;
  std::set<Pt> atoms;
  for (const Pt& c : cells_around()) {
    const int s = tr::sublattice(centre_of(c), 4);
    const auto sites = list_of(c, s, 4, 1, rs::state().latt.nsite(s, 4, 1));
    std::set<Pt> listed(sites.begin(), sites.end());
    EXPECT_EQ(listed.size(), sites.size()) << "a site twice";
    for (int m = 0; m < static_cast<int>(sites.size()); ++m) {
      EXPECT_TRUE(diamond_atom(sites[m])) << "cell " << c[0] << c[1] << c[2] << " site " << m + 1;
      EXPECT_EQ(dist2_from_cell(sites[m], c) == 0, m < own[s]) << "site " << m + 1;
      if (m < own[s]) ++own_count[sites[m]];
      atoms.insert(sites[m]);
    }
    // Completeness within alat (4 in doubled units squared).
    for (int i = 2 * c[0] - 2; i <= 2 * c[0] + 4; ++i)
      for (int j = 2 * c[1] - 2; j <= 2 * c[1] + 4; ++j)
        for (int k = 2 * c[2] - 2; k <= 2 * c[2] + 4; ++k) {
          const Pt p{i, j, k};
          if (diamond_atom(p) && dist2_from_cell(p, c) <= 4) {
            EXPECT_TRUE(listed.count(p)) << i << j << k;
          }
        }
  }
  // Atoms inside the block: corners in 8 cells, centres in 1.
  for (const auto& [p, n] : own_count) {
    bool interior = true;
    for (int x : p) interior = interior && x >= -2 && x <= 4;
    if (!interior) continue;
    EXPECT_EQ(n, even_all(p) ? 8 : 1) << p[0] << " " << p[1] << " " << p[2];
  }
  // The atoms gathered from the lists form a diamond lattice: every atom well
  // inside has 4 nearest neighbours at sqrt(3)/2 alat and 12 next at sqrt(2) alat.
  for (const Pt& p : atoms) {
    bool inner = true;
    for (int x : p) inner = inner && x >= -1 && x <= 3;
    if (!inner) continue;
    int n1 = 0, n2 = 0;
    for (const Pt& q : atoms) {
      const int d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
      n1 += d2 == 3;
      n2 += d2 == 8;
      EXPECT_TRUE(d2 == 0 || d2 >= 3);
    }
    EXPECT_EQ(n1, 4);
    EXPECT_EQ(n2, 12);
  }
}

TEST_F(Crystal, DiamondInterstitialListsAreTheOtherSublattice) {
  for (const Pt& c : cells_around()) {
    const int s = tr::sublattice(centre_of(c), 4);
    const auto sites = list_of(c, s, 4, 2, rs::state().latt.nsite(s, 4, 2));
    const int own = s == 1 ? 4 : 5;  // a sublattice-1 cell has the empty centre-less corners
    for (int m = 0; m < static_cast<int>(sites.size()); ++m) {
      EXPECT_TRUE(diamond_interstitial(sites[m])) << m + 1;
      EXPECT_EQ(dist2_from_cell(sites[m], c) == 0, m < own);
    }
  }
}

// The cuts of the mode number (and of the collision radius) keep exactly the
// sites closer to the cell than the row distance: alat (iz 1), 0.866 alat
// (iz 2), 0.707 alat (iz 3). In doubled units the squared limits are 4, 3, 2.
TEST_F(Crystal, SiteCountCutsKeepTheSitesWithinTheRowDistance) {
  auto& st = rs::state();
  st.latt.ltype = 4;
  st.latt.idef = 2;
  const int limit2[4] = {0, 4, 3, 2};
  for (int iz = 1; iz <= 3; ++iz) {
    st.iz.iz = iz;
    for (const Pt& c : cells_around()) {
      tr::IonState ion;
      ion.RLATT = centre_of(c);
      ion.KTYP = tr::sublattice(ion.RLATT, 4);
      tr::set_site_counts(ion);
      for (int q = 1; q <= 2; ++q) {
        const int all = st.latt.nsite(ion.KTYP, 4, q);
        const auto sites = list_of(c, ion.KTYP, 4, q, all);
        for (int m = 0; m < all; ++m)
          EXPECT_EQ(m < ion.NLATTS(q), dist2_from_cell(sites[m], c) < limit2[iz])
              << "iz " << iz << " class " << q << " site " << m + 1;
      }
    }
  }
}

TEST_F(Crystal, CubicTypesListTheirCellsAtoms) {
  // Type 1 simple cubic, 2 body-centred, 3 face-centred (alat half the cube).
  for (int t = 1; t <= 3; ++t) {
    for (const Pt& c : cells_around()) {
      const int s = tr::sublattice(centre_of(c), t);
      const int n = rs::state().latt.nsite(s, t, 1);
      std::set<Pt> listed;
      for (const Pt& p : list_of(c, s, t, 1, n)) {
        EXPECT_EQ(dist2_from_cell(p, c), 0);
        if (t == 3) {
          EXPECT_TRUE(fcc_atom(p));
        }
        listed.insert(p);
      }
      std::set<Pt> expect;
      for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j)
          for (int k = 0; k <= 2; ++k) {
            const Pt p{2 * c[0] + i, 2 * c[1] + j, 2 * c[2] + k};
            const bool atom = t == 1 ? even_all(p) : t == 2 ? (even_all(p) || odd_all(p)) : fcc_atom(p);
            if (atom) expect.insert(p);
          }
      EXPECT_EQ(listed, expect) << "type " << t;
    }
  }
}

TEST_F(Crystal, CellRuleAndParity) {
  const double cell[][2] = {{0.0, 0.5}, {0.3, 0.5}, {-0.3, -0.5}, {2.9, 2.5}, {-2.9, -2.5}, {-2.0, -2.5}};
  for (const auto& c : cell) EXPECT_EQ(tr::cell_centre(c[0] * 2.0, 2.0), c[1]) << c[0];
  const double par[][4] = {{0.5, 0.5, 0.5, 2},   {1.5, 0.5, 0.5, 1},    {1.5, 1.5, 0.5, 2}, {1.5, 1.5, 1.5, 1},
                           {-0.5, 0.5, 0.5, 1},  {-1.5, -1.5, 0.5, 2},  {2.5, 2.5, 2.5, 2}, {-3.5, 0.5, 5.5, 1}};
  for (const auto& p : par) {
    EXPECT_EQ(tr::sublattice({p[0], p[1], p[2]}, 4), p[3]);
    EXPECT_EQ(tr::sublattice({p[0], p[1], p[2]}, 3), p[3]);
    EXPECT_EQ(tr::sublattice({p[0], p[1], p[2]}, 1), 1);
    EXPECT_EQ(tr::sublattice({p[0], p[1], p[2]}, 2), 1);
  }
  tr::IonState ion;
  rs::state().latt.ltype = 4;
  rs::state().latt.alat = 2.0;
  ion.XP = {3.1, -0.2, 0.7};
  ion.KTYPC = 1;
  tr::refind_cell(ion);
  EXPECT_EQ(ion.RLATT, (tr::Vec3{1.5, -0.5, 0.5}));
  EXPECT_EQ(ion.KTYP, 2);
  EXPECT_EQ(ion.KTYPC, 0);
}

TEST_F(Crystal, SiteCountsByModeNumber) {
  auto& st = rs::state();
  const struct {
    int ltype, iz, ktyp, idef, n1, n2;
  } cases[] = {
      {1, 1, 1, 1, 8, 0},     // no cut, no class 2
      {4, 1, 2, 1, 18, 0},    {4, 1, 1, 1, 17, 0},  {4, 5, 1, 2, 17, 18},
      {4, 2, 1, 2, 17, 10},   {4, 2, 2, 2, 10, 17}, {4, 3, 1, 2, 5, 10},  {4, 3, 2, 2, 10, 5},
      {4, -1, 1, 2, 29, 30},  {4, 0, 2, 2, 30, 29},
  };
  for (const auto& c : cases) {
    st.latt.ltype = c.ltype;
    st.iz.iz = c.iz;
    st.latt.idef = c.idef;
    tr::IonState ion;
    ion.KTYP = c.ktyp;
    tr::set_site_counts(ion);
    EXPECT_EQ(ion.NLATTS(1), c.n1) << c.ltype << " " << c.iz << " " << c.ktyp;
    EXPECT_EQ(ion.NLATTS(2), c.n2) << c.ltype << " " << c.iz << " " << c.ktyp;
  }
}

// ---------------------------------------------------------------------------
// Collision radius.

class Radius : public Crystal {
 protected:
  void SetUp() override {
    Crystal::SetUp();
    auto& st = rs::state();
    st.latt.ltype = 4;
    st.latt.alat = 2.7155;
    st.latt.idef = 1;
    st.iz.iz = 1;
    tr::tables().rcut = 2.7155;
    st.optc.iopt = 2;
    st.projc.a(1) = 0.15;
    st.projc.pcol1(1) = 1.0;
    st.targc.arho = 0.05;
    st.projc.elvw = 1.0;
    ion.E = 1000.0;
    ion.IE = 10;
    ion.KTYP = 1;
  }
  tr::IonState ion;
};

TEST_F(Radius, OptionsOneAndTwo) {
  auto& st = rs::state();
  st.optc.ipls = 1;
  ion.ICOLLS = 3;
  EXPECT_EQ(tr::collision_radius(ion, 1, 1.0), 2.7155);
  st.optc.ipls = 2;
  ion.ICOLLS = 0;
  EXPECT_EQ(tr::collision_radius(ion, 1, 1.0), 2.7155);
  ion.ICOLLS = 1;
  // x = pcol1 eps = 1: R = a/(1 + 1 + 1).
  EXPECT_DOUBLE_EQ(tr::collision_radius(ion, 1, 1.0), 0.05);
  EXPECT_DOUBLE_EQ(tr::tables().RCOLL, 0.05);
  // Any other option keeps the radius of the previous step (0 before any).
  st.optc.ipls = 7;
  EXPECT_DOUBLE_EQ(tr::collision_radius(ion, 1, 1.0), 0.05);
  tr::reset_tables();
  EXPECT_EQ(tr::collision_radius(ion, 1, 1.0), 0.0);
}

TEST_F(Radius, OptionFourCutsTheSitesOfACloseRadius) {
  auto& st = rs::state();
  st.optc.ipls = 4;
  ion.ICOLLS = 1;
  // pathfk(1, 2) = ln(2.1383)/(1.1959 + 0.01321) = 0.62869...; with pcol2 = 3
  // and pcol3 large, L = 3/pathfk and R = 1/sqrt(pi arho L).
  st.projc.pcol2(1) = 3.0;
  st.projc.pcol3(1) = 100.0;
  const double pf = std::log(2.1383) / (1.1959 + 0.01321);
  EXPECT_NEAR(tr::pathfk(1.0, 2), pf, 1e-15);
  const double r = 1.0 / std::sqrt(kPi * 0.05 * 3.0 / pf);
  ASSERT_LT(r, 0.7071067811865476 * 2.7155);
  EXPECT_NEAR(tr::collision_radius(ion, 1, 1.0), r, 1e-14);
  EXPECT_EQ(ion.NLATTS(1), 5);  // 29 - 24
  ion.KTYP = 2;
  tr::collision_radius(ion, 1, 1.0);
  EXPECT_EQ(ion.NLATTS(1), 10);  // 30 - 20
  // Option 4 takes pcol3/eps when it is shorter; a long path gives a radius
  // above alat: the counts of the mode number stay.
  st.projc.pcol3(1) = 0.1;
  st.projc.pcol2(1) = 3.0;
  tr::tables().rcut = 5.0;
  ion.NLATTS(1) = 99;
  const double r4 = tr::collision_radius(ion, 1, 10.0);
  EXPECT_NEAR(r4, 1.0 / std::sqrt(kPi * 0.05 * (0.01 / tr::pathfk(10.0, 2))), 1e-12);
  ASSERT_GT(r4, 2.7155);
  EXPECT_EQ(ion.NLATTS(1), 99);
  // Capped at rcut.
  tr::tables().rcut = 2.0;
  EXPECT_EQ(tr::collision_radius(ion, 1, 10.0), 2.0);
  // Moliere's free-path function.
  EXPECT_NEAR(tr::pathfk(2.0, 1), std::log(3.0) / (4.0 + 0.052 * std::pow(2.0, 1.32)), 1e-15);
}

TEST_F(Radius, LossTestShortensThePath) {
  auto& st = rs::state();
  st.optc.ipls = 3;
  ion.ICOLLS = 1;
  st.projc.pcol2(1) = 1e4;  // a path whose loss far exceeds E/elvw
  st.se.se(10, 1) = 20.0;
  tr::tables().JCOL = 4;
  // Non-local only: the path becomes the one that loses E/elvw,
  // L = E/(elvw arho elsc se) = 1000/(2*0.05*1*20) = 500.
  st.targc.elsc = 1.0;
  st.projc.elvw = 2.0;
  st.se.seloc(10, 4, 1) = 1e30;  // weight 0: not looked at
  EXPECT_NEAR(tr::collision_radius(ion, 1, 1.0), 1.0 / std::sqrt(kPi * 0.05 * 500.0), 1e-12);
  // With a local part (row JCOL of the last collision) the path tends to
  // (E/elvw - (1-elsc) seloc)/(arho elsc se) = (500 - 0.5*100)/0.5 = 900.
  st.targc.elsc = 0.5;
  st.se.seloc(10, 4, 1) = 100.0;
  EXPECT_NEAR(tr::collision_radius(ion, 1, 1.0), 1.0 / std::sqrt(kPi * 0.05 * 900.0), 1e-9);
  // A local part alone above E/elvw: the test cannot be met; it stops at its
  // bound with the path near 0, and the radius is capped at rcut.
  st.se.seloc(10, 4, 1) = 2000.0;
  EXPECT_EQ(tr::collision_radius(ion, 1, 1.0), 2.7155);
  // The first step in a cell takes rcut.
  ion.ICOLLS = 0;
  EXPECT_EQ(tr::collision_radius(ion, 1, 1.0), 2.7155);
}

// ---------------------------------------------------------------------------
// Site list.

class SiteList : public Crystal {
 protected:
  void SetUp() override {
    Crystal::SetUp();
    auto& st = rs::state();
    st.latt.ltype = 4;
    st.latt.alat = 2.0;
    st.latt.idef = 2;
    st.idispl.idispl = 1;
    st.zlattd.zlattd = 0.01;
    vsk::rmarin(1802 * 31329 + 9373);
    ion.ID = 7;
    ion.RLATT = {1.5, 0.5, 0.5};
    ion.KTYP = 1;
    ion.NLATTS(1) = 2;
    ion.NLATTS(2) = 2;
  }
  tr::IonState ion;
};

// The draws in their order on a fixed seed: per site the occupancy number,
// then per coordinate the interstitial shift (class 2) and the Gaussian
// deviate, one Box-Muller pair per two deviates, the sine of the pair stored
// in R4, R5 serving first when KRAND = 2.
TEST_F(SiteList, DrawsInTheirOrder) {
  auto& st = rs::state();
  tr::tables().PVAC(7) = 0.3;
  tr::tables().PINT(7) = 0.6;
  ion.KRAND = 2;
  ion.R4 = 0.25;
  ion.R5 = 0.125;
  const rs::Raset1 seed = st.raset1;
  tr::build_site_list(ion);
  const rs::Raset1 after = st.raset1;

  // Replay: the expected values formed from the same numbers drawn by hand.
  st.raset1 = seed;
  auto u = [] { return vsk::zg01(0.0); };
  double r4 = 0.25, r5 = 0.125;
  int krand = 2;
  auto gauss = [&] {
    double h;
    if (krand != 2) {
      r4 = u();
      r5 = u();
      h = std::cos(2 * kPi * r5);
    } else {
      h = std::sin(2 * kPi * r5);
    }
    krand = krand + 1 > 2 ? 1 : krand + 1;
    return std::sqrt(-2.0 * 0.01 * std::log(r4 + 1e-10)) * h;
  };
  int vacant = 0, present = 0;
  for (int q = 1; q <= 2; ++q) {
    for (int m = 1; m <= 2; ++m) {
      const double occ = u();
      const bool empty = q == 1 ? occ <= 0.3 : occ > 0.6;
      (empty ? vacant : present) += 1;
      for (int x = 1; x <= 3; ++x) {
        const double delta = q == 2 ? 1.0 - 2.0 * u() : 0.0;
        const double pos = empty ? -1e10 : (st.latt.siteco(x, m, 1, 4, q) + ion.RLATT(x) - 0.5 + delta) * 2.0;
        EXPECT_EQ(ion.YLATF(x, m, q), pos) << q << m << x;
        EXPECT_EQ(ion.YLATTF(x, m, q), pos + gauss()) << q << m << x;
      }
    }
  }
  EXPECT_EQ(st.raset1, after);  // no number more, none less
  EXPECT_EQ(ion.KRAND, krand);
  EXPECT_EQ(ion.R4, r4);
  EXPECT_EQ(ion.R5, r5);
  EXPECT_GT(present, 0);
}

TEST_F(SiteList, StaticLatticeStillDrawsAndVacanciesAreMarked) {
  auto& st = rs::state();
  st.zlattd.zlattd = 0.0;
  st.idispl.idispl = 0;
  tr::tables().PVAC(7) = 1.0;  // every lattice site vacant
  tr::tables().PINT(7) = 1.0;  // every interstitial position occupied
  ion.KRAND = 1;
  const rs::Raset1 seed = st.raset1;
  tr::build_site_list(ion);
  for (int m = 1; m <= 2; ++m)
    for (int x = 1; x <= 3; ++x) {
      EXPECT_EQ(ion.YLATF(x, m, 1), -1e10);
      // Shift numbers drawn but not used; no displacement.
      const double site = (st.latt.siteco(x, m, 1, 4, 2) + ion.RLATT(x) - 0.5) * 2.0;
      EXPECT_EQ(ion.YLATF(x, m, 2), site);
      EXPECT_EQ(ion.YLATTF(x, m, 2), site);
    }
  // 2 sites x (1 + 3 pair halves) for class 1, 2 x (1 + 3 + 3) for class 2:
  // 4 occupancy, 6 shifts and 12 deviates = 6 pairs of numbers.
  st.raset1 = seed;
  for (int i = 0; i < 4 + 6 + 12; ++i) vsk::zg01(0.0);
  const double next = vsk::zg01(0.0);
  st.raset1 = seed;
  tr::build_site_list(ion);
  EXPECT_EQ(vsk::zg01(0.0), next);

  // Lattice sites only: no occupancy number; class 2 untouched.
  st.latt.idef = 1;
  st.raset1 = seed;
  tr::build_site_list(ion);
  EXPECT_EQ(ion.YLATF(1, 1, 1), (st.latt.siteco(1, 1, 1, 4, 1) + 1.0) * 2.0);
  st.raset1 = seed;
  for (int i = 0; i < 6; ++i) vsk::zg01(0.0);
  const double next1 = vsk::zg01(0.0);
  st.raset1 = seed;
  tr::build_site_list(ion);
  EXPECT_EQ(vsk::zg01(0.0), next1);
}

TEST_F(SiteList, AtomsKeepTheirDisplacementFromTheCaches) {
  rs::state().latt.idef = 1;
  // Site 1 of this cell (offset (1,0,0) of sublattice 1, cell corner (2,0,0)
  // in alat 2) lies at (4, 0, 0); caches 2 and 3 hold it within 0.49 alat.
  ion.NLATT2(1) = 2;
  ion.YLAT2(1, 2, 1) = 4.5;
  ion.YLAT2(2, 2, 1) = -0.9;
  ion.YLAT2(3, 2, 1) = 0.9;
  ion.YLATT2(1, 2, 1) = 4.1;
  ion.YLATT2(2, 2, 1) = 0.2;
  ion.YLATT2(3, 2, 1) = -0.3;
  ion.NLATT3(1) = 1;
  ion.YLAT3(1, 1, 1) = 4.0;
  ion.YLATT3(1, 1, 1) = 99.0;
  // A site 0.98 away (exactly 0.49 alat) is not the same site.
  ion.NLATT1(1) = 1;
  ion.YLAT1(1, 1, 1) = 4.98;
  ion.YLATT1(1, 1, 1) = -99.0;
  tr::build_site_list(ion);
  EXPECT_EQ(ion.YLATF(1, 1, 1), 4.0);
  EXPECT_EQ(ion.YLATTF(1, 1, 1), 4.1);  // cache 2 comes before cache 3
  EXPECT_EQ(ion.YLATTF(2, 1, 1), 0.2);
  EXPECT_EQ(ion.YLATTF(3, 1, 1), -0.3);
  EXPECT_NE(ion.YLATTF(1, 2, 1), 4.1);  // site 2 has its own displacement
}

// A walk through neighbouring cells of both sublattices, with vacancies and
// a count that grows past the sites built (a later step in a cell counting
// more sites): every atom of a new list takes the displacement of the first
// cached site within 0.49 alat in every coordinate, cache 1 first, as a
// plain search of the three caches finds it; atoms no cache holds keep their
// own deviate.
TEST_F(SiteList, CachedDisplacementsAsAPlainSearchFindsThem) {
  auto& st = rs::state();
  st.idispl.idispl = 0;  // interstitial positions on the grid too
  tr::tables().PVAC(7) = 0.2;
  tr::tables().PINT(7) = 0.7;
  const std::vector<std::array<double, 3>> cells = {
      {1.5, 0.5, 0.5}, {2.5, 0.5, 0.5}, {2.5, 1.5, 0.5}, {2.5, 1.5, -0.5},
      {1.5, 1.5, -0.5}, {1.5, 0.5, -0.5}, {1.5, 0.5, 0.5}, {0.5, 0.5, 0.5}};
  int held = 0, own = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (int x = 1; x <= 3; ++x) ion.RLATT(x) = cells[i][x - 1];
    ion.KTYP = tr::sublattice(ion.RLATT, 4);
    for (int q = 1; q <= 2; ++q) ion.NLATTS(q) = i % 3 == 2 ? 12 : st.latt.nsite(ion.KTYP, 4, q);
    const tr::IonState before = ion;
    const rs::Raset1 seed = st.raset1;
    tr::build_site_list(ion);
    // The same draws without caches give every atom its own deviate.
    tr::IonState bare = before;
    bare.NLATT1.fill(0);
    bare.NLATT2.fill(0);
    bare.NLATT3.fill(0);
    st.raset1 = seed;
    tr::build_site_list(bare);
    for (int q = 1; q <= 2; ++q) {
      for (int m = 1; m <= ion.NLATTS(q); ++m) {
        const tr::SiteCount* n[3] = {&before.NLATT1, &before.NLATT2, &before.NLATT3};
        const tr::SiteList* sl[3] = {&before.YLAT1, &before.YLAT2, &before.YLAT3};
        const tr::SiteList* dl[3] = {&before.YLATT1, &before.YLATT2, &before.YLATT3};
        const double* expect = &bare.YLATTF(1, m, q);
        for (int c = 0; c < 3 && expect == &bare.YLATTF(1, m, q); ++c)
          for (int mm = 1; mm <= std::min((*n[c])(q), 30); ++mm) {
            bool same = true;
            for (int x = 1; x <= 3; ++x) same = same && std::fabs((*sl[c])(x, mm, q) - ion.YLATF(x, m, q)) < 0.98;
            if (same) {
              expect = &(*dl[c])(1, mm, q);
              break;
            }
          }
        (expect == &bare.YLATTF(1, m, q) ? own : held) += 1;
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(ion.YLATTF(x, m, q), expect[x - 1]) << i << q << m << x;
      }
    }
    // The list built is cached; the next cell's list is built on top of it,
    // and the following one counts all sites again while 12 were built.
    tr::cell_change(ion);
    if (i % 3 == 1) {
      for (int q = 1; q <= 2; ++q) ion.NLATTS(q) = 12;
    }
  }
  EXPECT_GT(held, 100);
  EXPECT_GT(own, 50);
}

// ---------------------------------------------------------------------------
// Partner search, on a simple cubic lattice of alat = 2 (sites on the even
// coordinates), the ion in the cell 0..2 of each axis moving along +x.

class Partner : public Crystal {
 protected:
  void SetUp() override {
    Crystal::SetUp();
    auto& st = rs::state();
    st.latt.ltype = 1;
    st.latt.alat = 2.0;
    st.latt.idef = 1;
    st.optc.ipls = 1;
    st.targc.t = 20000.0;  // static lattice
    st.geomc.tt = 1e10;
    st.surfc.rotm = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    st.projc.f(1) = 0.01;
    vsk::rmarin(4711);
    tr::tables().rcut = 1.7;
    tr::tables().rcut40 = 1.7 / 40;
    ion.E = 1000.0;
    ion.XP = {1.0, 1.1, 1.2};
    ion.COSD = {1.0, 0.0, 0.0};
    ion.RLATT = {0.5, 0.5, 0.5};
    ion.KTYP = 1;
    ion.YLATOO = {-1e9, -1e9, -1e9};
  }
  bool search() { return tr::find_partner(ion, 1, hit); }
  tr::IonState ion;
  tr::Partner hit;
};

TEST_F(Partner, FirstAtomAheadWithinTheRadius) {
  // Four corners at x = 2 lie at s = 1 with p = 1.628, 1.5, 1.360, 1.204;
  // equal paths: the earliest site in the list, (2,0,0), wins.
  ASSERT_TRUE(search());
  EXPECT_EQ(hit.YLAT, (tr::Vec3{2, 0, 0}));
  EXPECT_EQ(hit.YLATT, hit.YLAT);
  EXPECT_DOUBLE_EQ(hit.p, std::sqrt(1.1 * 1.1 + 1.2 * 1.2));
  EXPECT_DOUBLE_EQ(hit.s, 1.0);
  EXPECT_DOUBLE_EQ(hit.eps, 10.0);
  EXPECT_EQ(hit.row.J, tr::impact_row(hit.p).J);
  EXPECT_EQ(tr::tables().JCOL, hit.row.J);
  EXPECT_EQ(ion.XP, (tr::Vec3{2.0, 1.1, 1.2}));  // the point of closest approach
  EXPECT_EQ(tr::tables().XPO, (tr::Vec3{1.0, 1.1, 1.2}));
  EXPECT_EQ(ion.ICOLLS, 0);  // counted by the end of the collision

  // A smaller radius leaves only the nearest corner.
  ion.XP = {1.0, 1.1, 1.2};
  tr::tables().rcut = 1.3;
  ASSERT_TRUE(search());
  EXPECT_EQ(hit.YLAT, (tr::Vec3{2, 2, 2}));
}

TEST_F(Partner, RecentPartnersAndSitesOutsideTheTargetAreSkipped) {
  ion.YLATOO = {2.0, 0.0, 0.0};  // the last partner is never taken twice in a row
  ASSERT_TRUE(search());
  EXPECT_EQ(hit.YLAT, (tr::Vec3{2, 2, 0}));
  ion.XP = {1.0, 1.1, 1.2};
  ion.IDIFF = 1;  // nor one in the partner list
  ion.YLATO(1, 1) = 2.0;
  ion.YLATO(2, 1) = 2.0;
  ion.YLATO(3, 1) = 0.0;
  ASSERT_TRUE(search());
  EXPECT_EQ(hit.YLAT, (tr::Vec3{2, 0, 2}));
  // Beyond the target thickness.
  ion.XP = {1.0, 1.1, 1.2};
  rs::state().geomc.tt = 1.5;
  EXPECT_FALSE(search());
  EXPECT_EQ(ion.XP, (tr::Vec3{1.0, 1.1, 1.2}));
}

TEST_F(Partner, StaticLatticeToleranceAndThermalCellRule) {
  // An atom just behind the ion (s = -0.001) still collides on a static
  // lattice, at the ion's own position.
  ion.XP = {2.001, 1.1, 1.2};
  ASSERT_TRUE(search());
  EXPECT_NEAR(hit.s, -0.001, 1e-12);
  EXPECT_EQ(ion.XP, (tr::Vec3{2.001, 1.1, 1.2}));
  // With thermal vibrations nothing behind the ion counts, and the point of
  // closest approach x = 2 on the upper face belongs to the next cell.
  rs::state().targc.t = 300.0;
  ion.XP = {2.001, 1.1, 1.2};
  EXPECT_FALSE(search());
  ion.XP = {1.0, 1.1, 1.2};
  EXPECT_FALSE(search());
  // It meets those atoms once it has entered the cell through its lower face.
  ion.XP = {0.0, 1.1, 1.2};
  ASSERT_TRUE(search());
  EXPECT_EQ(hit.YLAT(1), 0.0);
  EXPECT_EQ(hit.s, 0.0);
}

TEST_F(Partner, NoPartnerWithoutSitesOrRadius) {
  // All sites vacant and all interstitial positions empty.
  rs::state().latt.idef = 2;
  ion.ID = 1;
  tr::tables().PVAC(1) = 1.0;
  tr::tables().PINT(1) = 0.0;
  vsk::rmarin(1234);
  EXPECT_FALSE(search());
  // A free-path option outside 1..4 leaves the radius at 0.
  rs::state().latt.idef = 1;
  rs::state().optc.ipls = 0;
  tr::reset_tables();
  ion.ICOLLS = 0;
  EXPECT_FALSE(search());
}

TEST_F(Partner, SublatticeToggleAfterAFaceCrossing) {
  auto& st = rs::state();
  st.latt.ltype = 4;
  st.iz.iz = 1;
  ion.KTYP = 2;
  ion.KTYPC = 1;
  ion.IRL = 1;
  search();
  EXPECT_EQ(ion.KTYP, 1);
  EXPECT_EQ(ion.NLATTS(1), 17);
  ion.KTYPC = 0;  // a step in the same cell keeps it
  search();
  EXPECT_EQ(ion.KTYP, 1);
  // Types 1 and 2 never toggle.
  st.latt.ltype = 2;
  ion.KTYP = 1;
  ion.KTYPC = 1;
  search();
  EXPECT_EQ(ion.KTYP, 1);
}

// ---------------------------------------------------------------------------
// After a collision and after a free flight.

TEST_F(Partner, PartnerListGrowsOnlyWithCloseCollisions) {
  rs::state().pi.pi = kPi;
  const tr::Vec3 a{2, 0, 0}, b{2, 2, 0};
  tr::partner_list(ion, a, 0.5, 0.0);  // far: emptied, then a entered
  EXPECT_EQ(ion.IDIFF, 1);
  EXPECT_EQ(ion.YLATOO, a);
  tr::partner_list(ion, b, 0.1, 0.01 * kPi);  // close (0.05 alat, 0.01 pi): kept
  EXPECT_EQ(ion.IDIFF, 2);
  EXPECT_EQ(ion.YLATO(2, 2), 2.0);
  tr::partner_list(ion, a, 0.1, 0.011 * kPi);
  EXPECT_EQ(ion.IDIFF, 1);
  // From 20 entries on the line "idiff"; the 21st goes round to entry 1.
  std::string out;
  for (int i = 2; i <= 21; ++i) {
    const tr::Vec3 y{2.0 * i, 0, 0};
    out += vsktest::console([&] { tr::partner_list(ion, y, 0.0, 0.0); });
  }
  EXPECT_EQ(out, "     idiff   20\n     idiff   21\n");
  EXPECT_EQ(ion.IDIFF, 21);
  EXPECT_EQ(ion.YLATO(1, 1), 42.0);
  EXPECT_EQ(ion.YLATO(1, 20), 40.0);
  // The search skips all 20 entries held.
  ion.XP = {1.0, 1.1, 1.2};
  ion.IDIFF = 21;
  for (int j = 1; j <= 20; ++j) {
    ion.YLATO(1, j) = 2.0;
    ion.YLATO(2, j) = j % 2 ? 0.0 : 2.0;
    ion.YLATO(3, j) = j % 4 < 2 ? 0.0 : 2.0;
  }
  ion.YLATOO = {-1e9, -1e9, -1e9};
  EXPECT_FALSE(search());
}

TEST_F(Partner, TimeIntegralShiftAndTheEndOfTheCollision) {
  auto& st = rs::state();
  st.latt.ltype = 4;
  const tr::Vec3 d{1.0, 0.0, 0.0};
  ion.XP = {1.5, 1.0, 1.0};
  ion.ICHANG = 1;
  tr::time_integral_shift(ion, 0.4, d);  // itau = 0: nothing
  EXPECT_EQ(ion.XP(1), 1.5);
  st.ielstr.itau = 1;
  tr::time_integral_shift(ion, 0.4, d);  // set back to 1.1: same cell
  EXPECT_DOUBLE_EQ(ion.XP(1), 1.1);
  EXPECT_EQ(ion.ICHANG, 0);
  ion.KTYP = 2;
  tr::time_integral_shift(ion, 1.2, d);  // to -0.1: the cell below, sublattice 1
  EXPECT_EQ(ion.ICHANG, 1);
  EXPECT_EQ(ion.RLATT, (tr::Vec3{-0.5, 0.5, 0.5}));
  EXPECT_EQ(tr::tables().RLATTO, (tr::Vec3{0.5, 0.5, 0.5}));
  EXPECT_EQ(ion.KTYPS, 1);
  EXPECT_EQ(ion.KTYP, 2);  // the old cell's, with its site list, until the end of the collision

  // The end of the collision: counted in the cell, and a new site list after
  // the shift into another cell, on that cell's sublattice.
  ion.ICOLLS = 4;
  ion.KTYPC = 1;
  tr::end_collision(ion, d, 0.1, 0.0);
  EXPECT_EQ(ion.ICOLLS, 0);
  EXPECT_EQ(ion.KTYPC, 0);
  EXPECT_EQ(ion.KTYP, 1);
  ion.ICHANG = 0;
  ion.ICOLLS = 30;
  const std::string out = vsktest::console([&] { tr::end_collision(ion, tr::Vec3{1, 2, 3}, 0.25, 0.5); });
  EXPECT_EQ(ion.ICOLLS, 31);
  EXPECT_EQ(vsktest::numbers(out), (std::vector<double>{31, 0.25, 0.5, 1, 2, 3}));
}

TEST_F(Partner, CellChangeMovesTheSiteListIntoTheCaches) {
  ion.NLATTS = {3, 2};
  ion.NLATT1 = {5, 4};
  ion.NLATT2 = {7, 6};
  ion.YLATF(1, 3, 1) = 11.0;
  ion.YLATTF(2, 2, 2) = 12.0;
  ion.YLAT1(1, 5, 1) = 21.0;
  ion.YLATT1(3, 4, 2) = 22.0;
  ion.YLAT2(1, 7, 1) = 31.0;
  ion.ICOLLS = 9;
  tr::cell_change(ion);
  EXPECT_EQ(ion.ICOLLS, 0);
  EXPECT_EQ(ion.NLATT1, (tr::SiteCount{3, 2}));
  EXPECT_EQ(ion.NLATT2, (tr::SiteCount{5, 4}));
  EXPECT_EQ(ion.NLATT3, (tr::SiteCount{7, 6}));
  EXPECT_EQ(ion.YLAT1(1, 3, 1), 11.0);
  EXPECT_EQ(ion.YLATT1(2, 2, 2), 12.0);
  EXPECT_EQ(ion.YLAT2(1, 5, 1), 21.0);
  EXPECT_EQ(ion.YLATT2(3, 4, 2), 22.0);
  EXPECT_EQ(ion.YLAT3(1, 7, 1), 31.0);
}

TEST_F(Partner, StraightLineCheckLines) {
  auto& st = rs::state();
  st.iz.iz = 12;
  st.surfc.cosurf = {1, 0, 0};
  ASSERT_TRUE(tr::straight_line_check());
  // A collision after a path of 0.9 or more along <100> expects one partner
  // met since the last long path.
  ion.IDIFFO = 2;
  ion.IDIFF = 2;
  std::string out = vsktest::console([&] { tr::partner_list(ion, tr::Vec3{2, 0, 0}, 1.0, 0.0); });
  const std::string stars = "     *****    2 0.100E+01\n";
  ASSERT_GE(out.size(), stars.size());
  EXPECT_EQ(out.substr(0, stars.size()), stars);
  EXPECT_EQ(vsktest::numbers(out.substr(stars.size())), (std::vector<double>{2, 2.0}));  // IDIFF and alat
  EXPECT_EQ(ion.IDIFFO, 1);
  EXPECT_EQ(ion.IDIFF, 1);
  // As expected: no lines.
  out = vsktest::console([&] { tr::partner_list(ion, tr::Vec3{2, 2, 0}, 1.0, 0.0); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(ion.IDIFFO, 1);
  // A free flight of 0.9 or more: "+++++" when the count is off; the count
  // line (IDIFF and t) when the list is emptied with a count other than 1.
  ion.IDIFFO = 3;
  ion.IDIFF = 3;
  out = vsktest::console([&] { tr::flight_partner_list(ion, 1.2, 0.0); });
  const std::string plus = "     +++++    3 0.120E+01\n";
  ASSERT_GE(out.size(), plus.size());
  EXPECT_EQ(out.substr(0, plus.size()), plus);
  EXPECT_EQ(vsktest::numbers(out.substr(plus.size())), (std::vector<double>{3, 20000.0}));
  EXPECT_EQ(ion.IDIFFO, 0);
  EXPECT_EQ(ion.IDIFF, 0);
  // (110) expects three, (111) none or two; outside the check mode no lines.
  st.surfc.cosurf = {1, 1, 0};
  ion.IDIFFO = 3;
  ion.IDIFF = 3;
  EXPECT_EQ(vsktest::console([&] { tr::flight_partner_list(ion, 1.6, 0.0); }), "");
  st.surfc.cosurf = {1, 1, 1};
  ion.IDIFF = 2;
  EXPECT_EQ(vsktest::console([&] { tr::flight_partner_list(ion, 1.6, 0.0); }), "");
  st.inia.theta0 = 7.0;
  ion.IDIFF = 5;
  EXPECT_EQ(vsktest::console([&] { tr::flight_partner_list(ion, 1.6, 0.0); }), "");
  EXPECT_EQ(ion.IDIFF, 0);
  // A short flight after a close collision keeps the list.
  ion.IDIFF = 2;
  tr::flight_partner_list(ion, 0.1, 0.0);
  EXPECT_EQ(ion.IDIFF, 2);
}

}  // namespace
