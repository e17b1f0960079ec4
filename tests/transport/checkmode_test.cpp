// The straight-line check mode (iz = 12) on a static lattice without tilt:
// the ion runs straight along a channel from the fixed start point, every
// collision leaves it undeflected, and the partners met per path must be
// those the orientation expects; the "+++++" and "*****" lines report any
// other count, so a neighbour search that misses or doubles an atom shows up.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/loop.h"

namespace {

struct StraightRun {
  std::string out;
  int ncoll = 0;
  int stop_interval = 0;  // the depth interval where all ions stopped (0: not all in one)
};

enum class Fault { None, ExtraAtom, OwnCellOnly };

StraightRun straight_run(int h, int k, int l, Fault fault = Fault::None) {
  vsktest::silicon_boron(10.0, 0.0, 3);
  rs::RunState& st = rs::state();
  st.iz.iz = 12;
  st.targc.t = 20000.0;  // static lattice
  st.projc.xc1 = 400.0;  // the ions keep their energy: end the straight runs by depth
  st.surfc.cosurf = {h, k, l};
  vsk::rmarin(st.initc.ix0);  // as the run input reader seeds it
  if (fault == Fault::ExtraAtom) {
    // A spurious atom on the far x face of the cells of sublattice 1, level
    // with their centre atom (in place of the entry (-0.5, 0.5, 1.5), which
    // lies out of reach of the <100> path).
    st.latt.siteco(1, 6, 1, 4, 1) = 1.0;
    st.latt.siteco(2, 6, 1, 4, 1) = 0.5;
    st.latt.siteco(3, 6, 1, 4, 1) = 0.5;
  } else if (fault == Fault::OwnCellOnly) {
    // After the cut of the mode number only the cell's own atoms are left
    // (5 on sublattice 1, 4 on sublattice 2): the atoms of the neighbouring
    // cells are never met.
    st.latt.nsite(1, 4, 1) = 17;
    st.latt.nsite(2, 4, 1) = 16;
  }
  StraightRun r;
  r.out = vsktest::captured([] { tr::pro981(); });
  r.ncoll = st.countc.ncoll;
  for (int i = 1; i <= 400; ++i)
    if (st.storc.storc(i, 7) == 3.0) r.stop_interval = i;
  return r;
}

bool has(const std::string& out, const char* mark) { return out.find(mark) != std::string::npos; }

// Along <100> from (y, z) = (alat/2, alat) four atom rows lie at alat/2
// from the path, each with an atom every 2 alat: a partner every alat/2 =
// 1.36 Angstrom. Along <110> from (0, 0.75 alat) six rows lie at 0.75 alat,
// each with an atom every sqrt(2) alat = 3.84 Angstrom: a partner every
// 0.64 Angstrom. Each of the three ions runs the 400 Angstrom to the depth
// limit (interval 41 of 10 Angstrom) without energy loss (no stopping table
// here).
TEST(CheckMode, StraightAlong100And110WithoutCheckLines) {
  const struct {
    int h, k, l;
    double path_per_collision;  // Angstrom
  } cases[] = {{1, 0, 0, 2.715 / 2}, {1, 1, 0, 0.64}};
  for (const auto& c : cases) {
    const StraightRun r = straight_run(c.h, c.k, c.l);
    EXPECT_FALSE(has(r.out, "+++++")) << r.out;
    EXPECT_FALSE(has(r.out, "*****")) << r.out;
    EXPECT_EQ(r.stop_interval, 41);
    EXPECT_NEAR(3 * 400.0 / r.ncoll, c.path_per_collision, 0.01) << c.h << c.k << c.l;
  }
}

// The check is sensitive: along <100> a spurious atom gives two partners
// where one is expected; along <110> a search that misses the atoms of the
// neighbouring cells meets fewer than three per path.
TEST(CheckMode, SiteListFaultsShowInTheCheckLines) {
  const StraightRun extra = straight_run(1, 0, 0, Fault::ExtraAtom);
  EXPECT_TRUE(has(extra.out, "*****"));
  const StraightRun missed = straight_run(1, 1, 0, Fault::OwnCellOnly);
  EXPECT_TRUE(has(missed.out, "+++++") || has(missed.out, "*****"));
}

}  // namespace
