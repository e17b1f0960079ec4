// The new rerun file waits in its temporary file: wri971 leaves the earlier
// file as it was, put_rerun_in_place replaces it as the run's last step
// (after closing every file still open), and discard_rerun, for a run that
// failed, removes the temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../support/child.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "support.h"
#include "vsk981/transport/rerun.h"

namespace {

namespace fs = std::filesystem;

class RerunInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    std::remove(name_.c_str());
    std::remove(tmp_.c_str());
    vsktest::spit(name_, "earlier state\n");
  }
  void TearDown() override {
    tr::discard_rerun();
    std::remove(name_.c_str());
    rs::reset();
  }
  void write() {
    std::int32_t iwri = 1, unit = 14, nh = 5;
    rec::Text<14> name(name_);
    tr::wri971(iwri, unit, name, nh);
  }
  const std::string name_ = vsktest::own_name("RP", ".ST");
  const std::string tmp_ = name_ + ".tmp";
};

TEST_F(RerunInPlace, TheNewStateWaitsUntilTheLastStep) {
  write();
  EXPECT_EQ(vsktest::slurp(name_), "earlier state\n");
  ASSERT_TRUE(fs::exists(tmp_));
  const std::string state = vsktest::slurp(tmp_);
  // A file the reports left open is closed, with its lines, before the rename.
  const std::string open_one = vsktest::own_name("EA", ".txt");
  rec::open(13, open_one, rec::Status::Unknown);
  rec::write(13, "('last spectrum line')");
  tr::put_rerun_in_place();
  EXPECT_FALSE(rec::is_open(13));
  EXPECT_EQ(vsktest::slurp(open_one), "last spectrum line\n");
  EXPECT_EQ(vsktest::slurp(name_), state);
  EXPECT_FALSE(fs::exists(tmp_));
  tr::put_rerun_in_place();  // once only: nothing waits any more
  EXPECT_EQ(vsktest::slurp(name_), state);
  std::remove(open_one.c_str());
}

TEST_F(RerunInPlace, AFailedRunDiscardsTheNewState) {
  write();
  tr::discard_rerun();
  EXPECT_FALSE(fs::exists(tmp_));
  EXPECT_EQ(vsktest::slurp(name_), "earlier state\n");
  tr::put_rerun_in_place();  // nothing left to put in place
  EXPECT_EQ(vsktest::slurp(name_), "earlier state\n");
}

TEST_F(RerunInPlace, WithoutTheSwitchNothingWaits) {
  std::int32_t iwri = 0, unit = 14, nh = 5;
  rec::Text<14> name(name_);
  tr::wri971(iwri, unit, name, nh);
  EXPECT_FALSE(fs::exists(tmp_));
  tr::put_rerun_in_place();
  EXPECT_EQ(vsktest::slurp(name_), "earlier state\n");
}

// A close that fails at the last step ends the run before the rename; the
// program's frame then discards the new state.
TEST_F(RerunInPlace, AFailedCloseLeavesTheEarlierFile) {
  write();
  rec::open(13, "/dev/full", rec::Status::Old);
  rec::write(13, "('x')");
  EXPECT_THROW(tr::put_rerun_in_place(), rec::Error);
  EXPECT_EQ(vsktest::slurp(name_), "earlier state\n");
  tr::discard_rerun();
  EXPECT_FALSE(fs::exists(tmp_));
}

}  // namespace
