// The trajectory file: the choice of the recorded trajectories and steps,
// the depth window, the records of both modes byte for byte at their byte
// positions (record n at (n - 1) * 81), and record 1 at the end of every
// trajectory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../support/child.h"
#include "support.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/trajfile.h"

namespace {

constexpr const char* kFile = "TRAJ.TST";

std::string rec80(const std::string& s) { return s + std::string(80 - s.size(), ' ') + "\n"; }

class TrajFile : public ::testing::Test {
 protected:
  void SetUp() override {
    vsktest::silicon_boron();
    rs::Traj& tj = rs::state().traj;
    tj.itraj = 1;
    tj.ntraj = 1;
    tj.ntrcl = 1;
    tj.trafj = kFile;
    tj.xdl = 0.0;
    tj.xdh = 1000.0;
    std::remove(kFile);
  }
  void TearDown() override {
    rec::close(tr::kTrajUnit);
    std::remove(kFile);
  }
  // An ion at (xd, yl, zl) with energy e and depth cosine c.
  static tr::IonState at(double xd, double yl, double zl, double e = 0.0, double c = 0.0) {
    tr::IonState ion{};
    ion.XD = xd;
    ion.YL = yl;
    ion.ZL = zl;
    ion.E = e;
    ion.COSIN = c;
    return ion;
  }
  static std::string file() {
    tr::close_trajectory_file();
    return vsktest::slurp(kFile);
  }
};

// Points mode, every trajectory and every collision: the start point and one
// record per collision, (5(F12.2,1X)): XD, YL, ZL, E(1 - COSIN^2), E COSIN^2.
TEST_F(TrajFile, PointsOfEveryCollision) {
  tr::open_trajectory_file();
  tr::choose_trajectory();
  tr::record_start(at(0.0, 1.5, -2.25, 10000.0, 0.6));
  tr::record_collision(at(12.346, -0.5, 7.0, 9000.0, 0.8));
  tr::record_collision(at(1000.0, 1e10, 0.0, 1.0, -1.0));  // xdh itself is inside; YL too wide
  tr::end_trajectory_record();
  const std::string f = file();
  ASSERT_EQ(f.size(), 4u * 81u);
  EXPECT_EQ(f.substr(0, 81), rec80("    4"));
  EXPECT_EQ(f.substr(81, 81), rec80("        0.00         1.50        -2.25      6400.00      3600.00 "));
  EXPECT_EQ(f.substr(162, 81), rec80("       12.35        -0.50         7.00      3240.00      5760.00 "));
  EXPECT_EQ(f.substr(243, 81), rec80("     1000.00 ************         0.00         0.00         1.00 "));
}

// The window xdl..xdh with both ends included; a start point outside it is
// not written, and collisions outside it are not counted towards ntrcl.
TEST_F(TrajFile, DepthWindowAndEveryNthCollision) {
  rs::Traj& tj = rs::state().traj;
  tj.xdl = 100.0;
  tj.xdh = 200.0;
  tj.ntrcl = 2;
  tr::open_trajectory_file();
  tr::choose_trajectory();
  tr::record_start(at(0.0, 0.0, 0.0, 10000.0, 1.0));  // outside: not written
  const double xd[] = {50.0, 100.0, 150.0, 250.0, 99.99, 200.0, 200.01, 120.0, 130.0};
  for (double x : xd) tr::record_collision(at(x, 0.0, 0.0, 100.0, 1.0));
  tr::end_trajectory_record();
  // Inside: 100 (1st), 150 (2nd: recorded), 200 (1st), 120 (2nd: recorded), 130 (1st).
  const std::string f = file();
  ASSERT_EQ(f.size(), 3u * 81u);
  EXPECT_EQ(f.substr(0, 81), rec80("    3"));
  EXPECT_EQ(f.substr(81, 12), "      150.00");
  EXPECT_EQ(f.substr(162, 12), "      120.00");
}

// Every ntraj-th trajectory, counting them all: the 3rd and the 6th of 7.
// Record 1 follows the last record written at the end of every trajectory;
// before any data record it holds 1, the record itself.
TEST_F(TrajFile, EveryNthTrajectoryAndRecordOne) {
  rs::state().traj.ntraj = 3;
  tr::open_trajectory_file();
  std::string ones;
  for (int n = 1; n <= 7; ++n) {
    tr::choose_trajectory();
    tr::record_start(at(0.0, n, 0.0, 10000.0, 1.0));
    tr::record_collision(at(10.0, n, 0.0, 5000.0, 1.0));
    tr::end_trajectory_record();
    rec::flush(tr::kTrajUnit);
    ones += vsktest::slurp(kFile).substr(0, 5);
  }
  EXPECT_EQ(ones, "    1    1    3    3    3    5    5");
  const std::string f = file();
  ASSERT_EQ(f.size(), 5u * 81u);
  EXPECT_EQ(f.substr(81 + 13, 12), "        3.00");  // YL of the 3rd trajectory's start
  EXPECT_EQ(f.substr(243 + 13, 12), "        6.00");
}

// Segment mode: the first point recorded after a start only becomes the
// previous point; then each record is the unit vector of the segment
// d/(|d| + 1e-8) in (3E20.13). A new trajectory starts again from (0, 0, 0);
// a resumed copy (no new choice) goes on from the point left.
TEST_F(TrajFile, SegmentDirections) {
  rs::state().traj.itraj = 2;
  tr::open_trajectory_file();
  tr::choose_trajectory();
  tr::record_start(at(0.0, 0.0, 0.0, 10000.0, 1.0));  // points only in mode 1
  tr::record_collision(at(10.0, 0.0, 0.0));
  tr::record_collision(at(13.0, 4.0, 0.0));   // d = (3, 4, 0), |d| = 5
  tr::record_collision(at(13.0, 4.0, -2.0));  // d = (0, 0, -2)
  tr::end_trajectory_record();
  tr::record_collision(at(13.0, 4.0, 10.0));  // a resumed copy: d = (0, 0, 12)
  tr::choose_trajectory();
  tr::record_collision(at(20.0, 1.0, 1.0));  // a new trajectory: no record
  tr::end_trajectory_record();
  const std::string f = file();
  ASSERT_EQ(f.size(), 4u * 81u);
  EXPECT_EQ(f.substr(0, 81), rec80("    4"));
  // 3/5.00000001 = 0.59999999880..., 4/5.00000001 = 0.79999999840...
  EXPECT_EQ(f.substr(81, 81), rec80(" 0.5999999988000E+00 0.7999999984000E+00 0.0000000000000E+00"));
  // -2/2.00000001 = -0.99999999500...
  EXPECT_EQ(f.substr(162, 81), rec80(" 0.0000000000000E+00 0.0000000000000E+00-0.9999999950000E+00"));
  // 12/12.00000001 = 0.99999999916666...
  EXPECT_EQ(f.substr(243, 81), rec80(" 0.0000000000000E+00 0.0000000000000E+00 0.9999999991667E+00"));
}

// An existing trajectory file is not overwritten; a closed file takes no records.
TEST_F(TrajFile, ExistingFileAndClosedFile) {
  vsktest::spit(kFile, "old\n");
  try {
    tr::open_trajectory_file();
    ADD_FAILURE() << "an existing trajectory file was opened";
  } catch (const rec::Error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot overwrite existing file"), std::string::npos) << e.what();
  }
  tr::choose_trajectory();
  tr::record_start(at(0.0, 0.0, 0.0, 10000.0, 1.0));
  tr::record_collision(at(10.0, 0.0, 0.0, 100.0, 1.0));
  tr::end_trajectory_record();
  EXPECT_EQ(vsktest::slurp(kFile), "old\n");
}

}  // namespace
