// Trajectory splitting: the species turns and history counts of new
// primaries, the weight ramp and the doubling rule, the interval booking,
// the split test and the order in which the copies are resumed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/split.h"
#include "vsk981/transport/tables.h"

namespace {

class Split : public ::testing::Test {
 protected:
  void SetUp() override {
    vsktest::silicon_boron();
    tr::setup_constants();
    tr::loop().ai = rs::state().initc.nspec;
  }
  tr::IonState ion{};
};

TEST_F(Split, MolecularHistoryCount) {
  rs::RunState& st = rs::state();
  st.initc.nspec = 2;
  st.initc.nat(1) = 1;
  st.initc.nat(2) = 2;
  st.initc.z1(2) = 9.0;
  st.initc.m1(2) = 19.0;
  tr::setup_constants();
  tr::Loop& lp = tr::loop();
  lp.ai = 2;
  // Each ion adds 1/3 for its boron and 2/3 for its two fluorine atoms.
  const int species[] = {1, 2, 1, 2, 1, 2};
  const double before[] = {0.0, 1.0 / 3.0, 1.0, 4.0 / 3.0, 2.0, 7.0 / 3.0};
  const int done[] = {0, 1, 1, 2, 2, 3};
  for (int i = 0; i < 6; ++i) {
    const double b = tr::begin_primary(ion);
    EXPECT_EQ(lp.ai, species[i]);
    EXPECT_NEAR(b, before[i], 1e-15);
    EXPECT_EQ(lp.nhdone, done[i]) << i;
    EXPECT_EQ(ion.WGHT, 1.0);
  }
}

TEST_F(Split, WeightRamp) {
  rs::RunState& st = rs::state();
  st.split.vz2 = 0.25;  // 1/ndose with ndose = 4
  tr::Loop& lp = tr::loop();
  // w0 = 2^-1 * 2^trunc(n/4): 0.5 for n = 1..3, then 1 and the ramp ends.
  const double want[] = {0.5, 0.5, 0.5, 1.0, 1.0, 1.0};
  for (double w : want) {
    tr::begin_primary(ion);
    EXPECT_EQ(ion.WGHT, w);
  }
  EXPECT_TRUE(lp.ramp_done);
  EXPECT_EQ(lp.nramp, 4);
  EXPECT_DOUBLE_EQ(lp.hist, 4.5);  // the history count grows by the weights
  EXPECT_EQ(lp.nhdone, 4);
  // INTENS(0, k) collects vz1 * WGHT per primary; r = INTENS(0, k)/WGHT.
  EXPECT_DOUBLE_EQ(lp.INTENS(0, 1), 0.75 * 4.5);
  EXPECT_DOUBLE_EQ(lp.ref, 0.75 * 4.5);
}

TEST_F(Split, DoublingRuleOnceTheSubstrateIsAmorphised) {
  rs::RunState& st = rs::state();
  st.split.vz2 = 0.5;
  st.split.nsplmx = 5;
  tr::tables().minweight = 1.0 / 32.0;
  tr::Loop& lp = tr::loop();
  tr::begin_primary(ion);
  EXPECT_EQ(ion.WGHT, 0.5);  // 2^-1 * 2^trunc(0.5)
  lp.amorphised = true;
  tr::begin_primary(ion);
  EXPECT_EQ(ion.WGHT, 2.0);  // ramp value 1, doubled
  EXPECT_EQ(tr::tables().minweight, 1.0 / 16.0);
  tr::begin_primary(ion);
  EXPECT_EQ(ion.WGHT, 2.0);
}

TEST_F(Split, IntervalBookingAndDistinctHistories) {
  tr::Loop& lp = tr::loop();
  rs::RunState& st = rs::state();
  tr::begin_primary(ion);  // species 1, nhdone 1
  const int path[] = {1, 1, 2, 3, 2, 3, 4};
  for (int iw : path) {
    ion.ID = iw;
    tr::book_interval(ion);
  }
  // Each entry into a new interval books the weight; a step in the same one does not.
  EXPECT_EQ(lp.INTENS(1, 1), 1.0);
  EXPECT_EQ(lp.INTENS(2, 1), 2.0);
  EXPECT_EQ(lp.INTENS(3, 1), 2.0);
  EXPECT_EQ(lp.INTENS(4, 1), 1.0);
  // n2 counts the history once per interval it enters moving deeper.
  EXPECT_EQ(st.n2.n2(1), 1);
  EXPECT_EQ(st.n2.n2(2), 1);
  EXPECT_EQ(st.n2.n2(3), 1);
  EXPECT_EQ(st.n2.n2(4), 1);
  // A copy of the same history entering interval 4 again is not counted again.
  lp.lastbook = 3;
  ion.ID = 4;
  tr::book_interval(ion);
  EXPECT_EQ(st.n2.n2(4), 1);
  EXPECT_EQ(lp.INTENS(4, 1), 2.0);
  // The next history is.
  tr::begin_primary(ion);
  EXPECT_EQ(lp.lastbook, -1);
  ion.ID = 4;
  tr::book_interval(ion);
  EXPECT_EQ(st.n2.n2(4), 2);
}

TEST_F(Split, OnlySpeciesOneCountsInN2) {
  rs::RunState& st = rs::state();
  st.initc.nspec = 2;
  st.initc.nat(2) = 1;
  st.initc.z1(2) = 9.0;
  st.initc.m1(2) = 19.0;
  tr::setup_constants();
  tr::loop().ai = 1;
  tr::begin_primary(ion);  // species 2
  ion.ID = 5;
  tr::book_interval(ion);
  EXPECT_EQ(st.n2.n2(5), 0);
  EXPECT_EQ(tr::loop().INTENS(5, 2), 1.0);
}

TEST_F(Split, SplitTestConditions) {
  rs::RunState& st = rs::state();
  st.split.nsplmx = 2;
  tr::tables().minweight = 0.25;
  tr::Loop& lp = tr::loop();
  tr::begin_primary(ion);  // r = 0.75
  ion.ID = 10;
  tr::book_interval(ion);  // INTENS(10) = 1 >= 1 * 0.75: no split
  tr::split_test(ion);
  EXPECT_EQ(lp.level, 0);
  lp.INTENS(10, 1) = 0.5;  // now below WGHT * r = 0.75
  tr::split_test(ion);
  EXPECT_EQ(lp.level, 1);
  EXPECT_EQ(ion.WGHT, 0.5);
  EXPECT_EQ(lp.stack(1).WGHT, 0.5);
  EXPECT_EQ(lp.stack(1).ID, 10);
  EXPECT_EQ(lp.NNSPLD(0), -1);
  EXPECT_EQ(lp.NNSPLD(1), 1);
  // In the same interval the test splits again while 0.5 < WGHT * r.
  lp.INTENS(10, 1) = 0.3;
  tr::split_test(ion);
  EXPECT_EQ(lp.level, 2);
  EXPECT_EQ(ion.WGHT, 0.25);
  // The weight has reached minweight: no further split.
  lp.INTENS(10, 1) = 0.0;
  tr::split_test(ion);
  EXPECT_EQ(lp.level, 2);
  // Intervals 399 and 400 never split.
  tr::begin_primary(ion);
  for (int iw : {399, 400}) {
    ion.ID = iw;
    lp.INTENS(iw, 1) = 0.0;
    tr::split_test(ion);
    EXPECT_EQ(lp.level, 0);
  }
}

TEST_F(Split, NoSplittingWithDepthZero) {
  tr::tables().minweight = 1.0;  // nsplmx = 0
  tr::begin_primary(ion);
  ion.ID = 3;
  tr::split_test(ion);
  EXPECT_EQ(tr::loop().level, 0);
}

// A primary splits at levels 1, 2 and 3 (marked by PL); the copy of level 2
// splits once more when it runs (level 3 again). The copies run last saved
// first, each after the copies that it made itself.
TEST_F(Split, ResumptionOrder) {
  rs::RunState& st = rs::state();
  st.split.nsplmx = 10;
  tr::tables().minweight = 1.0 / 1024.0;
  tr::Loop& lp = tr::loop();
  tr::begin_primary(ion);
  auto split_here = [&](double mark) {
    ion.PL = mark;
    ion.ID = 7;
    lp.INTENS(7, 1) = -1.0;  // always below the reference
    tr::split_test(ion);
  };
  split_here(1.0);
  split_here(2.0);
  split_here(3.0);
  EXPECT_EQ(lp.level, 3);
  std::vector<double> order;
  std::vector<int> levels;
  while (tr::resume(ion)) {
    order.push_back(ion.PL);
    levels.push_back(lp.level);
    EXPECT_EQ(lp.lastbook, 7);  // the copy's interval counts as booked
    if (ion.PL == 2.0) split_here(2.5);  // the copy of level 2 splits once more
  }
  EXPECT_EQ(order, (std::vector<double>{3.0, 2.0, 2.5, 1.0}));
  EXPECT_EQ(levels, (std::vector<int>{3, 2, 3, 1}));
  // Weights: the primary's 1 halves at every split down the chain; the copy of
  // level 2 (0.25) split once more, its twin at level 3 has 0.125.
  EXPECT_EQ(lp.stack(1).WGHT, 0.5);
  EXPECT_EQ(lp.stack(2).WGHT, 0.25);
  EXPECT_EQ(lp.stack(3).WGHT, 0.125);
}

TEST_F(Split, StatisticalPrecisionDepth) {
  rs::RunState& st = rs::state();
  st.split1.isigdepth = 3;
  for (int i = 1; i <= 400; ++i) st.n2.n2(i) = 5;
  st.n2.n2(17) = 2;
  EXPECT_EQ(tr::sigdepth(), 170.0);
  st.split1.isigdepth = 0;
  EXPECT_EQ(tr::sigdepth(), 4000.0);
  st.split1.isigdepth = 100;
  EXPECT_EQ(tr::sigdepth(), 10.0);
}

}  // namespace
