// The last guard of a run: a report or data file that holds a number that is
// not finite is written all the same, and the run then fails (status 1) with
// a message that names the file, its unit, the line or record, the columns,
// the field and the label before it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "records/records.h"
#include "tests/reports/states.h"
#include "tests/support/child.h"
#include "vsk981/reports/finite.h"
#include "vsk981/reports/out981.h"

namespace {

const double kNaN = std::nan("");

// The report of the current state in a child: out981 alone, or followed by
// the guard as the simulator runs it.
vsktest::ChildResult report(bool guarded) {
  return vsktest::run_in_child([guarded] {
    rec::forget_nonfinite();
    return rec::run_program(guarded ? +[] {
      rp::out981();
      rp::check_finite_files();
    }
                                    : +[] { rp::out981(); });
  });
}

TEST(FiniteGuard, AReportWithANumberThatIsNotFiniteIsWrittenAndTheRunFails) {
  rptest::fill_single();
  rs::state().projc.tmin = kNaN;  // the report's TMIN=
  const auto plain = report(false);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string out = vsktest::slurp("SNGL.OUT"), one_d = vsktest::slurp("SNGL.1D1");
  ASSERT_NE(out.find("TMIN=       NaN"), std::string::npos);
  std::remove("SNGL.OUT");
  std::remove("SNGL.1D1");

  const auto r = report(true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "run failed: the report SNGL.OUT (unit 8) holds NaN in line 34, columns 11-20, after \"TMIN=\": a result "
            "that is not a finite number (the files of the run are written)\n");
  EXPECT_EQ(r.out, plain.out);  // the whole console of the report stage
  EXPECT_EQ(vsktest::slurp("SNGL.OUT"), out);
  EXPECT_EQ(vsktest::slurp("SNGL.1D1"), one_d);
}

TEST(FiniteGuard, NoNumberThatIsNotFiniteNoMessage) {
  rptest::fill_single();
  const auto r = report(true);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// The file named by what it is to the run (the rerun file by its own name,
// not that of the temporary file it is written to), the first of the
// report's before any other file's.
TEST(FiniteGuard, TheFileNamedByWhatItIs) {
  struct Case {
    const char* name;
    void (*write)();
    std::string message;
  };
  const Case cases[] = {
      {"a 1-D profile file",
       [] {
         rec::open(rptest::k1dUnit, "SNGL.1D2", rec::Status::Unknown);
         rec::write(rptest::k1dUnit, "(7(1X,E10.3))", 1.0, 2.0, -HUGE_VAL);
         rec::close(rptest::k1dUnit);
       },
       "the 1-D profile file SNGL.1D2 (unit 9) holds -Inf in line 1, columns 24-33"},
      {"the rerun file, written to its temporary file",
       [] {
         rec::open(12, "SNGL.ST.tmp", rec::Status::Unknown);
         rec::write(12, "(A7)", std::string_view("version"));
         rec::write(12, "(E20.12)", kNaN);
         rec::close(12);
       },
       "the rerun file SNGL.ST (unit 12) holds NaN in line 2, columns 1-20"},
      {"a marker file, by record",
       [] {
         rec::open_direct(27, "SNGL.MK1", rec::Status::Unknown, 132);
         rec::write_direct(27, 2, "(I5,E11.4)", 1, HUGE_VAL);
         rec::close(27);
       },
       "marker file 1 SNGL.MK1 (unit 27) holds Inf in record 2, columns 6-16"},
      {"the report's before an earlier one of another file",
       [] {
         rec::open(rptest::k1dUnit, "SNGL.1D1", rec::Status::Unknown);
         rec::write(rptest::k1dUnit, "(E10.3)", kNaN);
         rec::close(rptest::k1dUnit);
         rec::open(rptest::kReportUnit, "SNGL.OUT", rec::Status::Unknown);
         rec::write(rptest::kReportUnit, "(5X,'ARHO=',E10.3)", 0.05);
         rec::write(rptest::kReportUnit, "(5X,'TOTAL =',E10.3,2X,'PART =',E10.3)", 1.0, kNaN);
         rec::close(rptest::kReportUnit);
       },
       "the report SNGL.OUT (unit 8) holds NaN in line 2, columns 31-40, after \"PART =\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rptest::fill_single();
    const auto r = vsktest::run_in_child([&c] {
      rec::forget_nonfinite();
      c.write();
      return rec::run_program(rp::check_finite_files);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "run failed: " + c.message +
                         ": a result that is not a finite number (the files of the run are written)\n");
  }
}

}  // namespace
