// Reals that are not finite written to files: the record module notes the
// first one of each file (unit, name, line or record, columns, the field's
// text and the label before it), and nothing for the console or finite values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "records/records.h"
#include "tests/support/child.h"

namespace {

const double kNaN = std::nan("");
const double kInf = std::numeric_limits<double>::infinity();

// Notes outlive the closing of their unit and would carry over from one test to the next, so they
// are dropped both before and after each test.
class NonFiniteNotes : public ::testing::Test {
 protected:
  void SetUp() override { rec::forget_nonfinite(); }
  void TearDown() override { rec::forget_nonfinite(); }
};

struct Case {
  const char* name;
  // A plain function pointer, so the lambdas can capture nothing; the loop below opens unit 20
  // before the call and closes it afterwards.
  void (*write)();  // writes to unit 20, file n.txt
  long line;
  int first, last;
  const char* text;
  const char* label;
};

TEST_F(NonFiniteNotes, TheFirstOfAFileWithWhereItStands) {
  const Case cases[] = {
      {"labelled value of a report line",
       [] {
         rec::write(20, "(/,5X,'TOTAL ENERGY =',E10.3,5X,'PHONON PART =',E10.3)", 1.0, kNaN);
       },
       2, 48, 57, "       NaN", "PHONON PART ="},
      {"a table line: no label, the first non-finite of the line",
       [] {
         rec::write(20, "(2X,E11.4)", 1.0);
         // 2.0 takes columns 3-13 and 3.0 takes 14-24, so -Inf stands in 25-35; the NaN after it
         // must not replace the note.
         rec::write(20, "(2X,E11.4,3E11.4)", 2.0, 3.0, -kInf, kNaN);
       },
       2, 25, 35, "       -Inf", ""},
      {"F field, the label skipped over by X",
       [] { rec::write(20, "(' ELVW=',2X,F7.2)", kInf); }, 1, 9, 15, "    Inf", "ELVW="},
      {"a label followed by an integer no longer labels the real",
       [] { rec::write(20, "('N =',I3,E10.3)", 4, kNaN); }, 1, 7, 16, "       NaN", ""},
      {"a value on the line after a reversion",
       [] { rec::write(20, "(2E10.3)", 1.0, 2.0, 3.0, kNaN); }, 2, 11, 20, "       NaN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes the same file name, so without this the note of the case before would
    // still be counted.
    rec::forget_nonfinite();
    rec::open(20, "n.txt", rec::Status::Unknown);
    c.write();
    rec::close(20);
    const auto notes = rec::nonfinite_written();
    // Fatal on failure, since notes[0] is read next.
    ASSERT_EQ(notes.size(), 1u);
    const rec::NonFinite& n = notes[0];
    EXPECT_EQ(n.unit, 20);
    EXPECT_EQ(n.file, "n.txt");
    EXPECT_FALSE(n.direct);
    EXPECT_EQ(n.line, c.line);
    EXPECT_EQ(n.first, c.first);
    EXPECT_EQ(n.last, c.last);
    EXPECT_EQ(n.text, c.text);
    EXPECT_EQ(n.label, c.label);
    // The columns are those of the file's line.
    const std::string file = vsktest::slurp("n.txt");
    std::size_t at = 0;
    for (long i = 1; i < c.line; ++i) at = file.find('\n', at) + 1;
    // Columns count from 1 and include both ends: 48-57 is offset 47, length 10.
    EXPECT_EQ(file.substr(at + static_cast<std::size_t>(c.first) - 1, static_cast<std::size_t>(c.last - c.first + 1)),
              c.text);
  }
}

// The order is that of each file's first non-finite value: a.txt is opened and written first, but
// b.txt gets the earlier note.
TEST_F(NonFiniteNotes, OnePerFileInTheOrderWritten) {
  rec::open(21, "a.txt", rec::Status::Unknown);
  rec::open(22, "b.txt", rec::Status::Unknown);
  rec::write(21, "(E10.3)", 1.0);
  rec::write(22, "(E10.3)", kInf);
  rec::write(21, "(E10.3)", kNaN);
  rec::write(22, "(E10.3)", kNaN);  // b.txt has its note
  rec::close(21);
  rec::close(22);
  const auto notes = rec::nonfinite_written();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].file, "b.txt");
  EXPECT_EQ(notes[0].line, 1);
  EXPECT_EQ(notes[0].text, "       Inf");
  EXPECT_EQ(notes[1].file, "a.txt");
  EXPECT_EQ(notes[1].line, 2);
}

TEST_F(NonFiniteNotes, DirectRecordsByNumber) {
  rec::open_direct(23, "d.dat", rec::Status::Unknown, 20);
  // For a direct file the note's line is the record number, 7 here; I5 fills columns 1-5, so the
  // real has 6-16.
  rec::write_direct(23, 7, "(I5,E11.4)", 1, kNaN);
  rec::close(23);
  const auto notes = rec::nonfinite_written();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].direct);
  EXPECT_EQ(notes[0].line, 7);
  EXPECT_EQ(notes[0].first, 6);
  EXPECT_EQ(notes[0].last, 16);
}

TEST_F(NonFiniteNotes, NoneForTheConsoleOrFiniteValues) {
  const auto r = vsktest::run_in_child([] {
    rec::write(rec::kStdout, "(E10.3)", kNaN);  // a console diagnostic is no result
    rec::open(20, "f.txt", rec::Status::Unknown);
    // 1.797e308 is just under the largest double, so size alone must not cause a note.
    rec::write(20, "(3E10.3,F6.1)", 1.0, -1e300, 1.797e308, 0.0);
    rec::close(20);
    // The number of notes leaves the child as its exit status, so the 0 expected below means none.
    return static_cast<int>(rec::nonfinite_written().size());
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "       NaN\n");
}

}  // namespace
