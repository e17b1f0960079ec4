// Dechanneling statistics: the channel regions of the three orientations on
// worked positions, the once-only count of a trajectory, and the count of the
// ions that stop channeled.
#include <gtest/gtest.h>

#include "runstate/runstate.h"
#include "vsk981/transport/dechan.h"

namespace {

class Dechan : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    auto& st = rs::state();
    st.iz.iz = 11;
    st.latt.alat = a;
    st.initc.nat(2) = 2;
    st.surfc.cosurf = {1, 0, 0};
    ion.WGHT = 0.5;
    ion.ID = 17;
  }
  static constexpr double a = 2.7155;
  tr::IonState ion;
};

TEST_F(Dechan, ChannelRegionsOnWorkedPositions) {
  const struct {
    int cls, i110, inn;
    double y, z;  // units of alat
    bool in;
  } cases[] = {
      // (100), i110 = 1: the strip z - (n+1) a <= y <= z + n a.
      {1, 1, 0, 0.5, 1.0, true},   // y = z - 0.5a
      {1, 1, 0, 1.1, 1.0, false},  // y = z + 0.1a
      {1, 1, 0, 0.0, 1.0, true},   // on the lower edge
      {1, 1, 1, 1.9, 1.0, true},   // inn widens the strip by alat on each side
      {1, 1, 1, -1.1, 1.0, false},
      // (100), i110 not 1: the square with corners (z, y) = (a, 0), (1.5a, 0.5a),
      // (a, a), (0.5a, 0.5a), edges included.
      {1, 0, 0, 0.5, 1.0, true},  // the centre
      {1, 0, 0, 0.0, 1.0, true},  {1, 0, 0, 0.5, 1.5, true}, {1, 0, 0, 1.0, 1.0, true}, {1, 0, 0, 0.5, 0.5, true},
      {1, 0, 0, 0.2, 0.7, false},  // inside the strip of i110 = 1, outside the square
      {1, 0, 0, 0.5, 1.55, false}, {1, 0, 0, 1.05, 1.0, false},
      // (110): |y| <= a/sqrt2, |y| <= sqrt2 z, |y| <= 3a/sqrt2 - sqrt2 z.
      {2, 0, 0, 0.0, 0.75, true},  // the fixed start point
      {2, 0, 0, 0.7, 0.75, true},  {2, 0, 0, 0.72, 0.75, false},
      {2, 0, 0, 0.3, 0.2, false},  // |y| > sqrt2 z
      {2, 0, 0, 0.3, 1.3, false},  // beyond the upper edge
      {2, 5, 9, 0.0, 0.75, true},  // inn and i110 play no part
      // (111): sqrt3 z <= y <= 0 and y >= -sqrt3 z - sqrt2 a.
      {3, 0, 0, -0.23570226039551584, -0.4082482904638631, true},  // the fixed start point
      {3, 0, 0, 0.01, -0.4, false},  // y > 0 is always outside
      {3, 0, 0, -0.8, -0.4, false},  // below sqrt3 z
      {3, 0, 0, -0.5, -0.6, false},  // below -sqrt3 z - sqrt2 a
      {3, 0, 0, -0.3, -0.6, true},
      // Other surfaces have no channel test.
      {4, 0, 0, 99.0, -99.0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tr::in_channel(c.y * a, c.z * a, c.cls, c.i110, c.inn, a), c.in)
        << "class " << c.cls << " i110 " << c.i110 << " inn " << c.inn << " y " << c.y << " z " << c.z;
}

TEST_F(Dechan, ATrajectoryDechannelsOnce) {
  auto& st = rs::state();
  ion.YL = 0.5 * a;
  ion.ZL = a;
  tr::channel_test(ion, 2, 3, -4);
  EXPECT_EQ(ion.IDECH, 0);
  EXPECT_EQ(st.dechan.dechf(17, 2), 0.0);
  ion.YL = 1.2 * a;  // out
  tr::channel_test(ion, 2, 3, -4);
  EXPECT_EQ(ion.IDECH, 1);
  EXPECT_EQ(st.dechan.dechf(17, 2), 1.0);  // nat 2 x weight 0.5
  EXPECT_EQ(st.dechan.dechmp(17, 3, -4), 1.0);
  // Leaving again, back and out again at another depth: counted once only.
  ion.ID = 30;
  tr::channel_test(ion, 2, 3, -4);
  ion.YL = 0.5 * a;
  tr::channel_test(ion, 2, 3, -4);
  ion.YL = 1.5 * a;
  tr::channel_test(ion, 2, 3, -4);
  EXPECT_EQ(st.dechan.dechf(30, 2), 0.0);
  EXPECT_EQ(st.dechan.dechf(17, 2), 1.0);
  // It then stops: no channeled count.
  tr::count_channeled_stop(ion, 2, 3, -4);
  EXPECT_EQ(st.runsum.flichf(3, -4), 0.0);
  EXPECT_EQ(st.chan.chan(3, -4, 1), 0);
  // A split copy saved before the dechanneling counts again.
  tr::IonState copy = ion;
  copy.IDECH = 0;
  tr::channel_test(copy, 2, 3, -4);
  EXPECT_EQ(st.dechan.dechf(30, 2), 1.0);
}

TEST_F(Dechan, ChanneledStopsCountByEntranceCell) {
  auto& st = rs::state();
  st.initc.nat(2) = 1;
  // Two copies of weight 0.5 stop channeled in the same cell: the integer
  // count rises with the second.
  tr::count_channeled_stop(ion, 2, -1, 6);
  EXPECT_EQ(st.runsum.flichf(-1, 6), 0.5);
  EXPECT_EQ(st.chan.chan(-1, 6, 1), 0);
  tr::count_channeled_stop(ion, 2, -1, 6);
  EXPECT_EQ(st.chan.chan(-1, 6, 1), 1);
  EXPECT_EQ(st.dechan.dechf(17, 2), 0.0);
}

TEST_F(Dechan, NothingCountedWithModeNumbersUpTo9) {
  auto& st = rs::state();
  st.iz.iz = 9;
  ion.YL = 5 * a;
  tr::channel_test(ion, 2, 1, 1);
  tr::count_channeled_stop(ion, 2, 1, 1);
  EXPECT_EQ(ion.IDECH, 0);
  EXPECT_EQ(st.dechan, rs::Dechan{});
  EXPECT_EQ(st.runsum.flichf(1, 1), 0.0);
  EXPECT_EQ(st.chan.chan(1, 1, 1), 0);
}

}  // namespace
