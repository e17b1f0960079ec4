// The incident-point and predamage files: free-form reading, the scaling by
// the lattice constant, a predamage file that ends early or is empty, the
// cap of 400 intervals, and the stops for a short or missing file.
#include <gtest/gtest.h>

#include <string>

#include "records/records.h"
#include "runstate/runstate.h"
#include "tests/setup/runinput_files.h"
#include "vsk981/setup/in981.h"

namespace {

using vsktest::RunInput;
namespace b10s = vsktest::b10s;

class Inipred : public ::testing::Test {
 protected:
  void SetUp() override { rs::reset(); }
  void TearDown() override {
    rec::flush(rec::kStdout);
    rs::reset();
  }
  vsktest::ScratchDir dir_;
};

void incident(const char* name, int nh, double alat) {
  rs::reset();
  rs::state().inip.finip = name;
  rs::state().initc.nh = nh;
  rs::state().latt.alat = alat;
}

void predamage(const char* name) {
  rs::reset();
  rs::state().pvac0.fpred = name;
}

// The points come in lattice constants and are stored in Angstrom: 0.25 and
// 0.5 with alat 2.715 are 0.67875 and 1.3575 (exact: scaling by powers of 2).
// One point per read: further numbers on a line are skipped, a point may be
// split over two lines, a comma separates too; lines after point nh are not read.
TEST_F(Inipred, IncidentPoints) {
  vsktest::spit("IP.DAT", "0.25 0.5\n1.0, -2.0 7.0 8.0\n3.0\n4.0\nnot read\n");
  incident("IP.DAT", 3, 2.715);
  vsk::inipnt();
  const rs::Inip& p = rs::state().inip;
  EXPECT_EQ(p.yinip(1), 0.67875);
  EXPECT_EQ(p.zinip(1), 1.3575);
  EXPECT_EQ(p.yinip(2), 2.715);
  EXPECT_EQ(p.zinip(2), -2.0 * 2.715);
  EXPECT_EQ(p.yinip(3), 3.0 * 2.715);
  EXPECT_EQ(p.zinip(3), 4.0 * 2.715);
  EXPECT_EQ(p.yinip(4), 0.0);
  EXPECT_FALSE(rec::is_open(14));

  // nh 0 or negative: the file is opened and closed, nothing is read.
  vsktest::spit("IP0.DAT", "");
  incident("IP0.DAT", -4, 2.715);
  vsk::inipnt();
  EXPECT_EQ(rs::state().inip.yinip, rs::Inip{}.yinip);
}

TEST_F(Inipred, IncidentPointFileThatEndsEarlyOrIsMissing) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* message;
  };
  const Case cases[] = {
      {"two points of three", "0.25 0.5\n0.1 0.2\n", "end-of-file during read, unit 14, file IP.DAT"},
      {"ends inside a point", "0.25 0.5\n0.1 0.2\n0.3\n", "end-of-file during read, unit 14, file IP.DAT"},
      {"not a number", "0.25 0.5\n0.1 x\n0.3 0.4\n",
       "input conversion error, unit 14, file IP.DAT, line 2, column 5: 'x'"},
      {"missing", nullptr, "file not found, unit 14, file IP.DAT"},
      // 1e308 lattice constants of 2.715 Angstrom is beyond the largest real.
      {"a point beyond the reals", "0.25 0.5\n0.1 -1e308\n0.3 0.4\n",
       "incident point 2: (0.1, -1e+308) lattice constants is no finite start point, unit 14, file IP.DAT"},
  };
  for (const Case& c : cases) {
    std::remove("IP.DAT");
    if (c.text) vsktest::spit("IP.DAT", c.text);
    auto r = vsktest::run_stage([] {
      incident("IP.DAT", 3, 2.715);
      vsk::inipnt();
    });
    EXPECT_EQ(r.status, rec::kFailureStatus) << c.name;
    EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.name;
    EXPECT_EQ(r.out, "") << c.name;  // nothing is printed for these files
  }
}

// Two lines per depth interval as the converter writes them: the second
// number of every odd line is the interval's value.
TEST_F(Inipred, PredamageProfile) {
  struct Case {
    const char* name;
    const char* text;
    double p1, p2, p3;
  };
  const Case cases[] = {
      {"six lines", "0 0.1\n0.5 0.1\n0.5 0.3\n1.0 0.3\n1.0 0.02\n1.5 0.02\n", 0.1, 0.3, 0.02},
      {"odd number of lines", "0 0.1\n0.5 0.1\n0.5 0.3\n1.0 0.3\n1.0 0.02\n", 0.1, 0.3, 0.02},
      {"ends after the first number of an odd read", "0 0.1\n0.5 0.1\n0.5 0.3\n1.0 0.3\n1.0\n", 0.1, 0.3, 0.0},
      {"ends inside an even read", "0 0.1\n0.5\n", 0.1, 0.0, 0.0},
      {"empty", "", 0.0, 0.0, 0.0},
      {"blank lines only", "\n\n\n", 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    vsktest::spit("PRED.DAT", c.text);
    predamage("PRED.DAT");
    vsk::inpred();
    const rs::Pvac0& p = rs::state().pvac0;
    EXPECT_EQ(p.pvac0(1), c.p1) << c.name;
    EXPECT_EQ(p.pvac0(2), c.p2) << c.name;
    EXPECT_EQ(p.pvac0(3), c.p3) << c.name;
    for (int i = 4; i <= rs::kDepthBins; ++i) ASSERT_EQ(p.pvac0(i), 0.0) << c.name << ", interval " << i;
    EXPECT_FALSE(rec::is_open(15)) << c.name;
  }
}

// 1000 lines give 400 intervals: 800 reads, lines 801 to 1000 are not read
// (line 801 would be the value of an interval 401, line 900 is no number).
TEST_F(Inipred, PredamageStopsAt400Intervals) {
  std::string text;
  for (int line = 1; line <= 1000; ++line)
    text += line == 900 ? "no number\n" : std::to_string(line) + " " + std::to_string(line) + "\n";
  vsktest::spit("PRED.DAT", text);
  predamage("PRED.DAT");
  vsk::inpred();
  const rs::Pvac0& p = rs::state().pvac0;
  for (int i = 1; i <= 400; ++i) ASSERT_EQ(p.pvac0(i), 2 * i - 1) << "interval " << i;
  EXPECT_EQ(p.ipred, 0);  // the field after the table is untouched
}

TEST_F(Inipred, PredamageFileMissingOrMalformed) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"missing", nullptr, "file not found, unit 15, file PRED.DAT"},
      {"not a number", "0 0.1\n0.5 0.1\n0.5 x\n",
       "input conversion error, unit 15, file PRED.DAT, line 3, column 5: 'x'"},
  };
  for (const Case& c : cases) {
    std::remove("PRED.DAT");
    if (c.text) vsktest::spit("PRED.DAT", c.text);
    auto r = vsktest::run_stage([] {
      predamage("PRED.DAT");
      vsk::inpred();
    });
    EXPECT_EQ(r.status, rec::kFailureStatus) << c.name;
    EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.name;
  }
}

// In the reader: both files after the run input file is closed, incident
// points first; neither is opened when its switch is 0, whatever its name.
TEST_F(Inipred, ReadByIn981WhenSwitchedOn) {
  RunInput f = RunInput::fixture("B10S.DAT");
  f.set(b10s::kRec11, " 147483647         2");
  f.set(b10s::kRec35, "    1IP.DAT          1PRED.DAT");
  f.save("RUN.DAT");
  vsktest::spit("IP.DAT", "0.25 0.5\n0.5 0.25\n");
  vsktest::spit("PRED.DAT", "0 0.1\n0.5 0.1\n0.5 0.3\n");
  vsktest::fresh_state("RUN.DAT");
  vsk::in981();
  EXPECT_EQ(rs::state().inip.finip, rec::Text<12>("IP.DAT"));
  EXPECT_EQ(rs::state().pvac0.fpred, rec::Text<14>("PRED.DAT"));
  EXPECT_EQ(rs::state().inip.yinip(2), 0.5 * 2.715);
  EXPECT_EQ(rs::state().pvac0.pvac0(2), 0.3);

  // Both missing: the incident-point file is the first to be opened, after
  // the run input file is closed.
  std::remove("IP.DAT");
  std::remove("PRED.DAT");
  auto r = vsktest::run_stage([] {
    vsktest::fresh_state("RUN.DAT");
    vsk::in981();
  });
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "file not found, unit 14, file IP.DAT\n");
  EXPECT_EQ(r.out,
            "          start in981\n"
            "          reading from input file     RUN.DAT       \n"
            "          input file closed\n");

  // Switches 0: names of missing files are never opened.
  f.set(b10s::kRec35, "    0IP.DAT          0PRED.DAT");
  f.save("RUN.DAT");
  vsktest::fresh_state("RUN.DAT");
  vsk::in981();
  EXPECT_EQ(rs::state().inip.yinip(1), 0.0);
  EXPECT_EQ(rs::state().pvac0.pvac0(1), 0.0);
}

}  // namespace
