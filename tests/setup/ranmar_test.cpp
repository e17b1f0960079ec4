// The random generator: published test values, exactness, and a saved and
// restored state continuing the sequence.
#include "vsk981/setup/ranmar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr double k2p24 = 16777216.0;  // 2^24: every number times this is a whole number

class Ranmar : public ::testing::Test {
 protected:
  void SetUp() override { rs::reset(); }
  void TearDown() override { rs::reset(); }
};

std::vector<double> draw(int n) {
  std::vector<double> v(n);
  for (double& x : v) vsk::ranmar(x);
  return v;
}

// The test case of Marsaglia and Zaman's published generator (seeds 1802 and
// 9373, which the one-integer seed 54217137 encodes): after 20000 draws the
// next six numbers times 2^24 are these whole numbers, exactly.
TEST_F(Ranmar, PublishedTestSequence) {
  vsk::rmarin(54217137);
  draw(20000);
  const double want[] = {6533892, 14220222, 7275067, 6172232, 8354498, 10633180};
  for (double w : want) {
    double r;
    vsk::ranmar(r);
    EXPECT_EQ(r * k2p24, w);
  }
}

// The seed that the input dialog writes into every run input file.
TEST_F(Ranmar, DialogSeedFirstNumbers) {
  vsk::rmarin(147483647);
  const double want[] = {5497983, 1718672, 16320905, 744554, 14153841};
  for (double w : want) EXPECT_EQ(vsk::zg01(0.0) * k2p24, w);
}

TEST_F(Ranmar, SeedingSetsTheWholeState) {
  vsk::rmarin(147483647);
  const rs::Raset1& g = rs::state().raset1;
  EXPECT_EQ(g.i97, 97);
  EXPECT_EQ(g.j97, 33);
  EXPECT_EQ(g.c * k2p24, 362436.0);
  EXPECT_EQ(g.cd * k2p24, 7654321.0);
  EXPECT_EQ(g.cm * k2p24, 16777213.0);
  // A second seeding starts the sequence again, whatever was drawn between.
  const auto first = draw(10);
  vsk::rmarin(147483647);
  EXPECT_EQ(draw(10), first);
}

TEST_F(Ranmar, LagIndicesCycleOver97) {
  vsk::rmarin(54217137);
  const rs::Raset1& g = rs::state().raset1;
  draw(1);
  EXPECT_EQ(g.i97, 96);
  EXPECT_EQ(g.j97, 32);
  draw(32);
  EXPECT_EQ(g.i97, 64);
  EXPECT_EQ(g.j97, 97);  // j97 wraps from 1 to 97
  draw(64);
  EXPECT_EQ(g.i97, 97);  // after 97 draws both are back at their start
  EXPECT_EQ(g.j97, 33);
}

// Every number is a multiple of 2^-24 in [0, 1), so the arithmetic is exact;
// checked over many draws, with the moments of a uniform distribution as a
// plausibility check (mean 1/2, variance 1/12; 10^6 draws give a standard
// error of 2.9e-4 for the mean and 2.6e-4 for the variance: 6 of them allowed).
TEST_F(Ranmar, NumbersAreExactMultiplesInTheUnitInterval) {
  for (std::int32_t seed : {54217137, 147483647, 0, 1, -1, 900000000, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()}) {
    SCOPED_TRACE(seed);
    vsk::rmarin(seed);
    const rs::Raset1& g = rs::state().raset1;
    for (int n = 1; n <= 97; ++n) {
      ASSERT_GE(g.u(n), 0.0);
      ASSERT_LT(g.u(n), 1.0);
      ASSERT_EQ(std::floor(g.u(n) * k2p24), g.u(n) * k2p24);
    }
    double sum = 0.0, sum2 = 0.0;
    const int n = 1'000'000;
    for (int i = 0; i < n; ++i) {
      const double r = vsk::zg01(0.0);
      ASSERT_GE(r, 0.0);
      ASSERT_LT(r, 1.0);
      ASSERT_EQ(std::floor(r * k2p24), r * k2p24);
      sum += r;
      sum2 += r * r;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.5, 6 * 2.9e-4);
    EXPECT_NEAR(sum2 / n - mean * mean, 1.0 / 12.0, 6 * 2.6e-4);
  }
}

// A continued run restores the saved state into a fresh run state and draws
// on: it must get exactly the numbers the first run would have drawn next.
TEST_F(Ranmar, RestoredStateContinuesTheSequence) {
  vsk::rmarin(147483647);
  draw(12345);
  const rs::Raset1 saved = rs::state().raset1;
  const auto straight_on = draw(5000);

  rs::reset();  // the next run starts with a zero generator ...
  ASSERT_EQ(rs::state().raset1.i97, 0);
  rs::state().raset1 = saved;  // ... and takes the saved state whole
  EXPECT_EQ(draw(5000), straight_on);
}

TEST_F(Ranmar, Zg01IgnoresItsArgument) {
  vsk::rmarin(54217137);
  const auto ref = draw(4);
  vsk::rmarin(54217137);
  EXPECT_EQ(vsk::zg01(0.0), ref[0]);
  EXPECT_EQ(vsk::zg01(-1.0e300), ref[1]);
  EXPECT_EQ(vsk::zg01(std::numeric_limits<double>::quiet_NaN()), ref[2]);
  double r = 0.0;
  vsk::ranmar(r);
  EXPECT_EQ(r, ref[3]);
}

// Drawing a block at once gives the numbers one by one would, in blocks of
// any size and across the wrap of both lag indices, and leaves the same state.
TEST_F(Ranmar, BlockDrawsAreTheSequence) {
  vsk::rmarin(147483647);
  const auto ref = draw(1000);
  const rs::Raset1 end = rs::state().raset1;
  vsk::rmarin(147483647);
  std::vector<double> got;
  for (int n : {0, 1, 2, 95, 97, 300, 505}) {
    std::vector<double> block(n + 1, -1.0);
    vsk::ranmar_fill(block.data(), n);
    EXPECT_EQ(block[n], -1.0);  // nothing written past the block
    got.insert(got.end(), block.begin(), block.begin() + n);
  }
  EXPECT_EQ(got, ref);
  EXPECT_EQ(rs::state().raset1, end);

  // A carry read back from rounded digits (no whole multiple of 2^-24).
  rs::state().raset1.c = 0.123456789;
  const rs::Raset1 odd = rs::state().raset1;
  const auto ref_odd = draw(300);
  rs::state().raset1 = odd;
  std::vector<double> block(300);
  vsk::ranmar_fill(block.data(), 300);
  EXPECT_EQ(block, ref_odd);
}

}  // namespace
