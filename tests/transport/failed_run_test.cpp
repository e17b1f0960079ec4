// A run that fails leaves the earlier state intact: the new rerun file waits
// in its temporary file until every other file of the run is written and
// closed, and a run that fails before (at its report, a data file, the
// close of a spectrum file, or the temporary file itself) removes the
// temporary file and leaves the earlier rerun file byte for byte.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/mounts.h"
#include "refusals.h"

namespace {

using namespace vsktest;
namespace fs = std::filesystem;

class FailedRun : public Refusals {
 protected:
  // The rerun file of a first run of `histories` histories of the stem.
  static std::string first_run(const std::string& stem, int histories) {
    clean();
    std::vector<std::string> dat = lines_of(slurp(kFixtures + stem + ".DAT"));
    dat.at(stem == "BF2O" ? 13 : 10) = with_field(" 147483647", 10, 10, std::to_string(histories));
    spit(stem + ".DAT", joined(dat));
    const auto r = run_program(VSK981_PROGRAM, slurp(kFixtures + stem + ".IN"));
    EXPECT_EQ(r.status, 0) << r.err;
    return slurp(stem + ".ST");
  }
  // What a run that failed after its histories left: the message, the
  // console through the last progress line, the earlier rerun file and no
  // temporary file.
  static void failed_after_histories(const Case& c, const ChildResult& r, const std::string& rerun) {
    const std::string stem = c.stem;
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, c.message + "\n") << c.name;
    bool done = false;  // the progress line of 100 %
    for (const auto& l : lines_of(r.out)) done = done || (progress_line(l) && l.substr(10, 5) == "  100");
    EXPECT_TRUE(done) << c.name << ":\n" << r.out;
    EXPECT_EQ(slurp(stem + ".ST"), rerun) << c.name;
    EXPECT_FALSE(fs::exists(stem + ".ST.tmp")) << c.name;
  }
};

// A continued run whose report or data file cannot be written in full (a
// file system that is full) after all its histories: the rerun file stays
// that of the first run, so a second attempt continues from it.
TEST_F(FailedRun, ContinuedRunFailingAfterItsHistoriesKeepsTheEarlierRerunFile) {
  const std::string cont_b10s = "   14B10S.ST           1    1   10";
  const std::string cont_bf2o = "   14BF2O.ST           1    1   10";
  const Case cases[] = {
      {"report on a full file system", "B10S", {{3, cont_b10s}, {11, " 147483647        40"}, {2, "full/B10S.OUT "}},
       "error during write, unit 10, file full/B10S.OUT", Stage::Loop},
      {"1-D profile file on a full file system", "B10S",
       {{3, cont_b10s}, {11, " 147483647        40"}, {6, "full/B10S.1D1"}},
       "error during write, unit 11, file full/B10S.1D1", Stage::Loop},
      // The last spectrum file stays open after the report: its lines reach
      // the file at the close, which comes before the rerun file is replaced.
      {"last spectrum file, closed at the end of the run, on a full file system", "BF2O",
       {{3, cont_bf2o}, {14, " 147483647        20"}, {9, "BF2O.1D2                    full/BF2O.EA2"}},
       "error during write, unit 13, file full/BF2O.EA2", Stage::Loop},
  };
  for (const Case& c : cases) {
    const std::string rerun = first_run(c.stem, c.stem == std::string("BF2O") ? 10 : 20);
    ASSERT_FALSE(rerun.empty());
    prepare(c, rerun);
    fs::create_directory("full");
    const auto r = run_in_child([] {
      if (!own_mounts() || !small_file_system("full", 4096)) return kNoMounts;
      return exec_program(VSK981_PROGRAM);
    }, control_of(c));
    if (r.status == kNoMounts) GTEST_SKIP() << "no mount namespace of the test's own";
    failed_after_histories(c, r, rerun);
  }
}

// The same continued run with room for its files replaces the rerun file
// whole and leaves no temporary file.
TEST_F(FailedRun, ContinuedRunWithRoomReplacesTheRerunFile) {
  const std::string rerun = first_run("B10S", 20);
  ASSERT_EQ(lines_of(rerun).at(103), "                  20");  // the history count
  const Case c{"continued to 40", "B10S", {{3, "   14B10S.ST           1    1   10"}, {11, " 147483647        40"}}, "",
               Stage::Loop};
  prepare(c, rerun);
  const auto r = run_program(VSK981_PROGRAM, control_of(c));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines_of(slurp("B10S.ST")).at(103), "                  40");
  EXPECT_FALSE(fs::exists("B10S.ST.tmp"));
}

// A write of the temporary file that fails (here beyond the largest file
// the process may write) removes the temporary file; the run ends before
// its report, and every earlier file stays as it was.
TEST_F(FailedRun, FailedWriteOfTheTemporaryFileRemovesIt) {
  const std::string rerun = first_run("B10S", 20);
  const Case cases[] = {
      {"new run", "B10S", {{11, " 147483647        20"}}, "error during write, unit 14, file B10S.ST.tmp", Stage::Loop},
      {"continued run", "B10S", {{3, "   14B10S.ST           1    1   10"}, {11, " 147483647        40"}},
       "error during write, unit 14, file B10S.ST.tmp", Stage::Loop},
  };
  for (const Case& c : cases) {
    prepare(c, rerun);
    const auto r = run_in_child([] {
      // 20000 bytes: the console fits, the rerun file's 1771 lines do not.
      const rlimit limit{20000, 20000};
      ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 126;
      return exec_program(VSK981_PROGRAM);
    }, control_of(c));
    failed_after_histories(c, r, rerun);
    for (const auto& f : earlier_files(c.stem)) {
      if (f == "B10S.ST") continue;
      EXPECT_EQ(slurp(f), "earlier " + f + "\n") << c.name << ": " << f;
    }
  }
}

}  // namespace
