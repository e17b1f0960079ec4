// Where a generator state lies on the sequence of its seed: the state after
// n draws computed without drawing, and the number of draws found again from
// a state, also far beyond any run; states that no number of draws gives
// (two table entries exchanged, another carry, lag indices apart) are found
// out.
#include "vsk981/setup/ranmar_orbit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "vsk981/setup/ranmar.h"

namespace {

constexpr double k2p24 = 16777216.0;
constexpr std::uint64_t kCycle = std::uint64_t(97) * 16777213;  // lag index and carry repeat together

rs::Raset1 drawn(std::int32_t seed, std::uint64_t n) {
  rs::reset();
  vsk::rmarin(seed);
  double r;
  for (std::uint64_t i = 0; i < n; ++i) vsk::ranmar(r);
  return rs::state().raset1;
}

TEST(RanmarOrbit, JumpGivesTheDrawnState) {
  for (std::int32_t seed : {147483647, 54217137, 1, 0}) {
    for (std::uint64_t n : {0u, 1u, 2u, 32u, 33u, 34u, 64u, 96u, 97u, 98u, 194u, 1000u, 20000u, 123457u}) {
      EXPECT_TRUE(vsk::ranmar_jump(seed, n) == drawn(seed, n)) << seed << " " << n;
    }
  }
  rs::reset();
}

TEST(RanmarOrbit, DrawsFoundAgain) {
  const std::uint64_t ns[] = {0,       1,        96,          97,         1234,           3000001,
                              kCycle - 1, kCycle,  kCycle + 5, 7 * kCycle + 12345, 1000000000000000ull,
                              vsk::kOrbitDraws - 1};
  for (std::int32_t seed : {147483647, 54217137}) {
    for (std::uint64_t n : ns) {
      std::uint64_t got = 0;
      EXPECT_TRUE(vsk::ranmar_draws(seed, vsk::ranmar_jump(seed, n), got)) << seed << " " << n;
      EXPECT_EQ(got, n) << seed;
    }
  }
  // A state drawn step by step, as a run leaves it.
  std::uint64_t got = 0;
  EXPECT_TRUE(vsk::ranmar_draws(147483647, drawn(147483647, 250000), got));
  EXPECT_EQ(got, 250000u);
  rs::reset();
}

TEST(RanmarOrbit, StatesOffTheSequence) {
  const rs::Raset1 good = drawn(147483647, 5000);
  std::uint64_t n = 0;
  ASSERT_TRUE(vsk::ranmar_draws(147483647, good, n));
  // Two entries of the table exchanged, for every neighbouring pair.
  for (int p = 1; p < 97; ++p) {
    rs::Raset1 g = good;
    std::swap(g.u(p), g.u(p + 1));
    if (g.u(p) != g.u(p + 1)) {
      EXPECT_FALSE(vsk::ranmar_draws(147483647, g, n)) << p;
    }
  }
  // One entry with another low bit, another high bit.
  for (double d : {1.0, 8388608.0}) {
    rs::Raset1 g = good;
    g.u(40) = g.u(40) * k2p24 >= d ? g.u(40) - d / k2p24 : g.u(40) + d / k2p24;
    EXPECT_FALSE(vsk::ranmar_draws(147483647, g, n)) << d;
  }
  // Another carry; the carry at or above its modulus; the lag indices apart.
  rs::Raset1 g = good;
  g.c = g.c * k2p24 >= 1 ? g.c - 1 / k2p24 : g.c + 1 / k2p24;
  EXPECT_FALSE(vsk::ranmar_draws(147483647, g, n));
  g = good;
  g.c = 16777214.0 / k2p24;
  EXPECT_FALSE(vsk::ranmar_draws(147483647, g, n));
  g = good;
  std::swap(g.i97, g.j97);
  EXPECT_FALSE(vsk::ranmar_draws(147483647, g, n));
  g = good;
  g.j97 = g.j97 == 97 ? 1 : g.j97 + 1;
  EXPECT_FALSE(vsk::ranmar_draws(147483647, g, n));
  // The state of another seed.
  EXPECT_FALSE(vsk::ranmar_draws(147483646, good, n));
  rs::reset();
}

}  // namespace
