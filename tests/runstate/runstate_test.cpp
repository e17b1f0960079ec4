// Built-in values of the run state, and the fresh state after rs::reset().
#include "runstate/runstate.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <memory>
#include <string_view>
#include <type_traits>

#include "runstate/runinput.h"

namespace {

std::unique_ptr<rs::RunState> fresh() { return std::make_unique<rs::RunState>(); }

TEST(RunState, StartsWithItsBuiltInValues) {
  // The global instance is initialised before any code runs and must equal a
  // freshly built value. This test comes first; the tests that change the
  // state reset it when they are done.
  EXPECT_TRUE(rs::state() == *fresh());
  EXPECT_EQ(&rs::state(), &rs::state());
}

TEST(RunState, PotentialTable) {
  // Screening coefficients, exponents and MAGIC constants of the Moliere,
  // universal (ZBL) and Kr-C potentials, exactly as the program defines them.
  struct Row {
    int iopt;
    double cv[4], bv[4], cca[5];
  };
  const Row rows[] = {
      {1, {0.35, 0.55, 0.10, 0.0}, {0.3, 1.2, 6.0, 0.0}, {0.6743, 0.009611, 0.005175, 10.0, 6.314}},
      {2,
       {0.5099, 0.2802, 0.02817, 0.1818},
       {0.9423, 0.4028, 0.2016, 3.2},
       {0.9926, 0.01162, 0.007122, 14.81, 9.307}},
      {3, {0.191, 0.474, 0.335, 0.0}, {0.279, 0.637, 1.919, 0.0}, {1.014, 0.2358, 0.126, 83550.0, 69350.0}},
  };
  const auto st = fresh();
  const rs::Potenc& p = st->potenc;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.iopt);
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(p.cv(j, r.iopt), r.cv[j - 1]) << "cv term " << j;
      EXPECT_EQ(p.bv(j, r.iopt), r.bv[j - 1]) << "bv term " << j;
    }
    EXPECT_EQ(p.cv(5, r.iopt), 0.0);
    EXPECT_EQ(p.bv(5, r.iopt), 0.0);
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(p.cca(j, r.iopt), r.cca[j - 1]) << "cca " << j;
  }
  for (int iopt = 4; iopt <= 5; ++iopt)
    for (int j = 1; j <= 5; ++j) {
      EXPECT_EQ(p.cv(j, iopt), 0.0);
      EXPECT_EQ(p.bv(j, iopt), 0.0);
      EXPECT_EQ(p.cca(j, iopt), 0.0);
    }
  // The screening functions are normalised: Phi(0) = sum of cv = 1.
  for (int iopt = 1; iopt <= 3; ++iopt) {
    double s = 0.0;
    for (int j = 1; j <= 5; ++j) s += p.cv(j, iopt);
    EXPECT_NEAR(s, 1.0, 2e-4) << iopt;  // the published four-digit coefficients
  }
}

TEST(RunState, ConstantsAndStartValues) {
  const auto st = fresh();
  EXPECT_EQ(st->pi.pi, 3.14159265);
  EXPECT_EQ(st->projc.elvw, 1.0);
  EXPECT_EQ(st->version.vers.view(), std::string_view("version 98/1D (03/00)       "));
  EXPECT_EQ(st->version.vers.view().size(), 28u);
  // Texts start blank, everything else zero (samples from each group).
  EXPECT_EQ(st->inout.finp.view(), std::string_view("              "));
  EXPECT_EQ(st->inout1.fea(3).view(), std::string_view("              "));
  EXPECT_EQ(st->markf.markf(10).view(), std::string_view("            "));
  EXPECT_EQ(st->initc.nspec, 0);
  EXPECT_EQ(st->latt.idef, 0);
  EXPECT_EQ(st->raset1.i97, 0);
  EXPECT_EQ(st->raset1.cd, 0.0);  // the generator is zero until seeded
  EXPECT_EQ(st->se.seloc(1000, 41, 3), 0.0);
  EXPECT_EQ(st->stor21.vac2d(401, 31), 0.0);
  EXPECT_EQ(st->chan.chan(-6, 6, 2), 0);
  // The marker histograms are 2-byte counters, every other counter 4-byte.
  static_assert(std::is_same_v<std::remove_cvref_t<decltype(st->storm1.storm1(1, 1, 1, 1))>, std::int16_t>);
  static_assert(std::is_same_v<std::remove_cvref_t<decltype(st->countc.ncoll)>, std::int32_t>);
}

// Parity classes of the diamond structure in cells of half the cubic
// constant: an atom at an integer site has an odd coordinate sum in a cell of
// sublattice 1 and an even one in a cell of sublattice 2; an atom at a
// half-integer site (x - 0.5 integer) the opposite.
int parity_class(const rs::Latt& lt, int m, int s, int type, int q) {
  double sum = 0.0;
  bool half = false;
  for (int x = 1; x <= 3; ++x) {
    const double c = lt.siteco(x, m, s, type, q);
    if (c != std::floor(c)) {
      half = true;
      sum += c - 0.5;
    } else {
      sum += c;
    }
  }
  const bool odd = std::fmod(std::fabs(sum), 2.0) == 1.0;
  return (odd != half) ? 1 : 2;
}

TEST(RunState, LatticeSiteCounts) {
  const auto st = fresh();
  const rs::Latt& lt = st->latt;
  // nsite(s, t, q) for sublattice s, lattice type t, site class q.
  const int expect[2][4][2] = {
      {{8, 8}, {9, 9}, {4, 4}, {29, 30}},  // sublattice 1
      {{0, 0}, {0, 0}, {4, 4}, {30, 29}},  // sublattice 2
  };
  for (int s = 1; s <= 2; ++s)
    for (int t = 1; t <= 4; ++t)
      for (int q = 1; q <= 2; ++q)
        EXPECT_EQ(lt.nsite(s, t, q), expect[s - 1][t - 1][q - 1]) << s << t << q;
}

TEST(RunState, LatticeSiteEntries) {
  const auto st = fresh();
  const rs::Latt& lt = st->latt;
  struct Entry {
    int m, s, t, q;
    double x, y, z;
  };
  const Entry entries[] = {
      {1, 1, 1, 1, 0.0, 0.0, 0.0},   {8, 1, 1, 1, 1.0, 1.0, 1.0},     {9, 1, 2, 1, 0.5, 0.5, 0.5},
      {1, 1, 3, 1, 1.0, 0.0, 0.0},   {4, 2, 3, 1, 1.0, 1.0, 0.0},     {5, 1, 4, 1, 0.5, 0.5, 0.5},
      {6, 1, 4, 1, -0.5, 0.5, 1.5},  {17, 1, 4, 1, 1.5, -0.5, 0.5},   {18, 1, 4, 1, 0.0, 1.0, 2.0},
      {29, 1, 4, 1, 1.0, -1.0, 1.0}, {5, 2, 4, 1, -0.5, 0.5, 0.5},    {11, 2, 4, 1, -0.5, -0.5, -0.5},
      {18, 2, 4, 1, 1.5, 1.5, 1.5},  {30, 2, 4, 1, 1.0, -1.0, 0.0},   {1, 1, 4, 2, 0.0, 0.0, 0.0},
      {29, 2, 4, 2, 1.0, -1.0, 1.0},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(testing::Message() << "site " << e.m << " sublattice " << e.s << " type " << e.t
                                    << " class " << e.q);
    EXPECT_EQ(lt.siteco(1, e.m, e.s, e.t, e.q), e.x);
    EXPECT_EQ(lt.siteco(2, e.m, e.s, e.t, e.q), e.y);
    EXPECT_EQ(lt.siteco(3, e.m, e.s, e.t, e.q), e.z);
  }
  // Cell-face normals: +x, -x, +y, -y, +z, -z.
  for (int f = 1; f <= 6; ++f)
    for (int x = 1; x <= 3; ++x) {
      const double want = (x == (f + 1) / 2) ? (f % 2 == 1 ? 1.0 : -1.0) : 0.0;
      EXPECT_EQ(lt.facen(x, f), want) << "face " << f;
    }
}

TEST(RunState, LatticeSiteListsAreConsistent) {
  const auto st = fresh();
  const rs::Latt& lt = st->latt;
  for (int t = 1; t <= 4; ++t)
    for (int s = 1; s <= 2; ++s)
      for (int q = 1; q <= 2; ++q) {
        SCOPED_TRACE(testing::Message() << "sublattice " << s << " type " << t << " class " << q);
        const int n = lt.nsite(s, t, q);
        // No site twice in one list; nothing stored beyond the count.
        for (int a = 1; a <= n; ++a)
          for (int b = a + 1; b <= n; ++b) {
            bool same = true;
            for (int x = 1; x <= 3; ++x) same = same && lt.siteco(x, a, s, t, q) == lt.siteco(x, b, s, t, q);
            EXPECT_FALSE(same) << "sites " << a << " and " << b;
          }
        for (int m = n + 1; m <= rs::kMaxSites; ++m)
          for (int x = 1; x <= 3; ++x) EXPECT_EQ(lt.siteco(x, m, s, t, q), 0.0);
        // Class 2 of types 1 to 3 is the class-1 list of the same sublattice;
        // for the diamond it is the class-1 list of the other sublattice.
        if (q == 2) {
          const int s1 = (t == 4) ? 3 - s : s;
          ASSERT_EQ(n, lt.nsite(s1, t, 1));
          for (int m = 1; m <= n; ++m)
            for (int x = 1; x <= 3; ++x) EXPECT_EQ(lt.siteco(x, m, s, t, 2), lt.siteco(x, m, s1, t, 1));
        }
      }
  // Every class-1 entry of the types 3 and 4 is an atom of its sublattice
  // (which checks all 67 type-4 sites, not only the sampled ones); and each
  // list begins with the sites of the cell itself: 5 for sublattice 1 (four
  // corners and the centre), 4 for sublattice 2 (four corners).
  for (int t = 3; t <= 4; ++t)
    for (int s = 1; s <= 2; ++s)
      for (int m = 1; m <= lt.nsite(s, t, 1); ++m) {
        EXPECT_EQ(parity_class(lt, m, s, t, 1), s) << "type " << t << " sublattice " << s << " site " << m;
        bool inside = true;
        for (int x = 1; x <= 3; ++x)
          inside = inside && lt.siteco(x, m, s, t, 1) >= 0.0 && lt.siteco(x, m, s, t, 1) <= 1.0;
        if (t == 4) {
          EXPECT_EQ(inside, m <= (s == 1 ? 5 : 4)) << "sublattice " << s << " site " << m;
        }
      }
}

// Changes at least one field in each group of records.
void scribble(rs::RunState& st) {
  st.inout.finp = "TEST.DAT";
  st.inout1.f1d(2) = "TEST.1D2";
  st.initc.nspec = 2;
  st.initc.e0(3) = 1.0e5;
  st.projc.elvw = 0.25;
  st.latt.idef = 2;
  st.latt.siteco(3, 29, 1, 4, 1) = 9.0;
  st.latt.nsite(2, 4, 2) = 1;
  st.prol.prol(11, 3, 13) = 1.5;
  st.inip.zinip(2500) = -3.0;
  st.potenc.cv(1, 2) = 0.0;
  st.pi.pi = 3.0;
  st.version.vers = "other";
  st.se.seloc110(1000, 41, 3) = 7.0;
  st.raset1.u(97) = 0.5;
  st.raset1.i97 = 12;
  st.storm1.storm1(5, 52, 22, 2) = -1;
  st.chan.chan(6, 6, 1) = 4;
  st.dechan.dechmk(-6, -6) = -1;
  st.runsum.flichf(0, 0) = 0.5;
  st.total.nrow = 400;
  st.spappr.ierr = 3;
}

// The counters of the running sums: the integer part, held at the ends of
// the 4-byte range.
TEST(RunState, CounterOfARunningSum) {
  EXPECT_EQ(rs::counter_of(0.0), 0);
  EXPECT_EQ(rs::counter_of(2.9999), 2);
  EXPECT_EQ(rs::counter_of(-2.9999), -2);
  EXPECT_EQ(rs::counter_of(2147483646.5), 2147483646);
  EXPECT_EQ(rs::counter_of(2147483647.0), 2147483647);
  EXPECT_EQ(rs::counter_of(2147483648.0), 2147483647);
  EXPECT_EQ(rs::counter_of(1e300), 2147483647);
  EXPECT_EQ(rs::counter_of(-2147483648.0), -2147483647 - 1);
  EXPECT_EQ(rs::counter_of(-1e300), -2147483647 - 1);
  EXPECT_EQ(rs::counter_of(std::nan("")), 0);
}

// The iteration counters count on to 2147483647 and stay there.
TEST(RunState, CountOneHoldsAtTheTop) {
  std::int32_t n = 2147483646;
  rs::count_one(n);
  EXPECT_EQ(n, 2147483647);
  rs::count_one(n);
  EXPECT_EQ(n, 2147483647);
  n = -5;
  rs::count_one(n);
  EXPECT_EQ(n, -4);
  rs::count_on(n, 9);
  EXPECT_EQ(n, 5);
  n = 2147483640;
  rs::count_on(n, 7);
  EXPECT_EQ(n, 2147483647);
  n = 2147483640;
  rs::count_on(n, 100);
  EXPECT_EQ(n, 2147483647);
}

TEST(RunState, ResetRestoresAFreshState) {
  rs::RunState& st = rs::state();
  scribble(st);
  ASSERT_FALSE(st == *fresh());
  rs::reset();
  EXPECT_TRUE(st == *fresh());  // a reference taken before reset sees the fresh state
  EXPECT_EQ(st.potenc.cv(1, 2), 0.5099);
  EXPECT_EQ(st.latt.siteco(3, 29, 1, 4, 1), 1.0);
  EXPECT_EQ(st.inout.finp.view(), std::string_view("              "));
}

// rs::reset() must not build the ~4 MB state as a temporary on the stack:
// run it on a thread whose whole stack is far smaller than the state.
TEST(RunState, ResetNeedsNoLargeStack) {
  static_assert(sizeof(rs::RunState) > 3'000'000);
  scribble(rs::state());
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
  pthread_t th;
  ASSERT_EQ(pthread_create(&th, &attr, [](void*) -> void* { rs::reset(); return nullptr; }, nullptr), 0);
  ASSERT_EQ(pthread_join(th, nullptr), 0);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(rs::state() == *fresh());
}

TEST(RunInputTable, RecordsInNumberOrder) {
  for (int n = 1; n <= rs::kRunInputRecords; ++n) {
    EXPECT_EQ(rs::kRunInputLayout[n].no, n);
    const std::string_view l = rs::run_input_layout(n);
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l.front(), '(');
    EXPECT_EQ(l.back(), ')');
  }
  // Samples: record 19 carries the lattice type and constant, record 37 a marker plane.
  EXPECT_EQ(rs::run_input_layout(1), "(4I5)");
  EXPECT_EQ(rs::run_input_layout(10), "(3I5,A12,2E10.3,I5)");
  EXPECT_EQ(rs::run_input_layout(19), "(I5,E10.3)");
  EXPECT_EQ(rs::run_input_layout(34), "(2E10.3,3I2)");
  EXPECT_EQ(rs::run_input_layout(37), "(5E12.5,A12)");
  EXPECT_EQ(rs::run_input_layout(38), "(4I5)");
}

}  // namespace
