// Connections: open with status old/new/unknown, close, reopening a
// connected unit, and formatted direct-access files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "records/records.h"
#include "tests/support/child.h"

namespace {

// Runs f and returns the message of the rec::Error it throws, or "no error", so that a missing
// exception shows up as a failed comparison. A plain function pointer takes only lambdas without
// captures, so each one names its unit and file literally. The unit is left as the failure left
// it: a test whose unit is still connected closes it itself.
std::string error_of(void (*f)()) {
  try {
    f();
  } catch (const rec::Error& e) {
    return e.what();
  }
  return "no error";
}

// F_OK asks only whether the name exists, not whether the file may be read or written.
bool exists(const char* name) { return ::access(name, F_OK) == 0; }

TEST(Open, StatusOldNewUnknown) {
  // A file left by an earlier run would let the open succeed.
  std::remove("NOPE.DAT");
  EXPECT_EQ(error_of([] { rec::open(7, "NOPE.DAT", rec::Status::Old); }),
            "file not found, unit 7, file NOPE.DAT");
  EXPECT_FALSE(rec::is_open(7));
  // The refused open must not have created the file on the way.
  EXPECT_FALSE(exists("NOPE.DAT"));

  vsktest::spit("there.txt", "x\n");
  EXPECT_EQ(error_of([] { rec::open(27, "there.txt", rec::Status::New); }),
            "cannot overwrite existing file, unit 27, file there.txt");
  // The refusal comes before anything touches the content.
  EXPECT_EQ(vsktest::slurp("there.txt"), "x\n");

  std::remove("fresh.txt");
  rec::open(27, "fresh.txt", rec::Status::New);
  EXPECT_TRUE(rec::is_open(27));
  rec::close(27);
  EXPECT_TRUE(exists("fresh.txt"));
  EXPECT_FALSE(rec::is_open(27));

  std::remove("made.txt");
  rec::open(27, "made.txt", rec::Status::Unknown);
  rec::close(27);
  EXPECT_TRUE(exists("made.txt"));

  // Unknown creates a missing file, but not a missing directory in its path.
  EXPECT_EQ(error_of([] { rec::open(20, "no-such-dir/x.txt", rec::Status::Unknown); }),
            "open failure, unit 20, file no-such-dir/x.txt");
}

TEST(Open, TrailingBlanksAreNotPartOfTheName) {
  std::remove("name.txt");
  // The text holds the 8 characters of the name and 6 blanks. Finding the file under the bare name
  // below shows that the blanks were dropped before the open.
  rec::open(20, rec::Text<14>("name.txt").view(), rec::Status::Unknown);
  rec::write(20, "('x')");
  rec::close(20);
  EXPECT_EQ(vsktest::slurp("name.txt"), "x\n");
  EXPECT_EQ(error_of([] { rec::open(7, "              ", rec::Status::Old); }), "blank file name, unit 7");
}

TEST(Open, UnknownKeepsTheContentUntilTheFirstWrite) {
  vsktest::spit("keep.txt", "line 1\nline 2\nline 3\n");
  rec::open(20, "keep.txt", rec::Status::Unknown);
  rec::close(20);
  EXPECT_EQ(vsktest::slurp("keep.txt"), "line 1\nline 2\nline 3\n");
  // After one line read, the file ends after the last line written.
  rec::open(20, "keep.txt", rec::Status::Unknown);
  std::string s;
  rec::read(20, "(A6)", s);
  rec::write(20, "('new')");
  rec::close(20);
  EXPECT_EQ(vsktest::slurp("keep.txt"), "line 1\nnew\n");
  // Written from its start, the old content goes.
  rec::open(20, "keep.txt", rec::Status::Unknown);
  rec::write(20, "('only')");
  rec::close(20);
  EXPECT_EQ(vsktest::slurp("keep.txt"), "only\n");
}

TEST(Open, ReadingAfterWritingMeetsTheEndAndWritingGoesOn) {
  // The file needs no removal first: content from an earlier run goes with the first write at its
  // start.
  rec::open(20, "rw.txt", rec::Status::Unknown);
  rec::write(20, "('one')");
  int i = 0;
  // After a write the position is the end of the file, so there is nothing to read. The outcome is
  // asked for and comes back as a value, and the position stays where the next write must append.
  EXPECT_EQ(rec::read_free(20, {.end = true}, i), rec::Outcome::End);
  rec::write(20, "('two')");
  rec::close(20);
  EXPECT_EQ(vsktest::slurp("rw.txt"), "one\ntwo\n");
}

TEST(Open, ReopeningAConnectedUnitClosesItFirst) {
  rec::open(20, "first.txt", rec::Status::Unknown);
  rec::write(20, "('to the first file')");
  // No close comes before this open. The line for first.txt must reach its file here, or it would
  // be lost or land in second.txt.
  rec::open(20, "second.txt", rec::Status::Unknown);
  rec::write(20, "('to the second file')");
  rec::close(20);
  EXPECT_EQ(vsktest::slurp("first.txt"), "to the first file\n");
  EXPECT_EQ(vsktest::slurp("second.txt"), "to the second file\n");
  // The same name again starts the file again.
  rec::open(20, "second.txt", rec::Status::Unknown);
  rec::write(20, "('a')");
  // Reopening goes back to the start of the file, so 'b' replaces 'a' instead of following it.
  rec::open(20, "second.txt", rec::Status::Unknown);
  rec::write(20, "('b')");
  rec::close(20);
  EXPECT_EQ(vsktest::slurp("second.txt"), "b\n");
}

TEST(Open, TransfersOnUnconnectedUnitsAndWrongAccess) {
  // With no connection there is no file to name, so the message ends after the unit.
  EXPECT_EQ(error_of([] { rec::write(33, "(I5)", 1); }), "unit not connected, unit 33");
  rec::close(33);  // closing an unconnected unit does nothing
  // Units 5 and 6 count as connected although this test never opens them.
  EXPECT_TRUE(rec::is_open(5));
  EXPECT_TRUE(rec::is_open(6));
  rec::open_direct(26, "d.dat", rec::Status::Unknown, 80);
  EXPECT_EQ(error_of([] { rec::write(26, "(I5)", 1); }),
            "sequential-access I/O to unit open for direct access, unit 26, file d.dat");
  rec::close(26);
}

TEST(Open, FileSystemRefusals) {
  ::mkdir("adir", 0755);
  // The name exists, so the outcome is an open failure and not "file not found".
  EXPECT_EQ(error_of([] { rec::open(20, "adir", rec::Status::Old); }), "open failure, unit 20, file adir");
  // Reading the process's own memory from address 0 fails with an I/O error.
  rec::open(20, "/proc/self/mem", rec::Status::Old);
  EXPECT_EQ(error_of([] {
              int i;
              rec::read(20, "(I5)", i);
            }),
            "error during read, unit 20, file /proc/self/mem");
  rec::close(20);
  if (exists("/dev/full")) {
    // This device accepts the open and refuses the data with "no space left".
    rec::open(20, "/dev/full", rec::Status::Old);
    rec::write(20, "('lost')");
    // The write above returns normally and the failure surfaces only when the unit is closed. The
    // unit must be free afterwards all the same.
    EXPECT_EQ(error_of([] { rec::close(20); }), "error during write, unit 20, file /dev/full");
    EXPECT_FALSE(rec::is_open(20));
  }
}

TEST(Open, ReadOnlyFilesCanBeRead) {
  // Permission bits do not bind root, so the refused write expected below would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  vsktest::spit("ro.txt", "    5\n");
  ::chmod("ro.txt", 0444);
  // Status Old must connect a file that cannot be opened for writing; only data actually written
  // to it is an error, reported at the close.
  rec::open(20, "ro.txt", rec::Status::Old);
  int i = 0;
  rec::read(20, "(I5)", i);
  EXPECT_EQ(i, 5);
  rec::write(20, "('x')");
  EXPECT_EQ(error_of([] { rec::close(20); }), "error during write, unit 20, file ro.txt");
  ::chmod("ro.txt", 0644);
}

// A record of length 80 takes 81 bytes, its characters and a line feed, so record n starts at byte
// 81 * (n - 1).
TEST(Direct, RecordsSitAtTheirBytePositions) {
  std::remove("traj.dat");
  rec::open_direct(26, "traj.dat", rec::Status::New, 80);
  // Writing record 3 into an empty file makes it 243 bytes long at once, with this record at byte
  // 162. What fills records 1 and 2 is not checked.
  rec::write_direct(26, 3, "(I10,E10.3)", 7, 1.0);  // 20 characters
  rec::close(26);
  std::string f = vsktest::slurp("traj.dat");
  ASSERT_EQ(f.size(), 3u * 81u);
  EXPECT_EQ(f.substr(162), "         7 0.100E+01" + std::string(60, ' ') + "\n");
  // Records written out of order land in their places; the rest stays.
  rec::open_direct(26, "traj.dat", rec::Status::Unknown, 80);
  rec::write_direct(26, 1, "(I5)", 1);
  // Record 5 lengthens the file past record 4, which is never written; only the total of 405 bytes
  // covers it.
  rec::write_direct(26, 5, "(I5)", 5);
  rec::write_direct(26, 2, "(I5)", 2);
  rec::write_direct(26, 1, "(I5)", 11);  // a record written again
  int a = 0, b = 0, c = 0;
  double x = 0;
  // These reads use the connection that wrote the records, with no close between, so they must see
  // the latest writes, including the second one to record 1.
  rec::read_direct(26, 5, "(I5)", a);
  rec::read_direct(26, 3, "(I10,E10.3)", b, x);
  rec::read_direct(26, 1, "(I5)", c);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(c, 11);
  rec::close(26);
  f = vsktest::slurp("traj.dat");
  ASSERT_EQ(f.size(), 5u * 81u);
  EXPECT_EQ(f.substr(0, 81), "   11" + std::string(75, ' ') + "\n");
  EXPECT_EQ(f.substr(81, 81), "    2" + std::string(75, ' ') + "\n");
  EXPECT_EQ(f.substr(4 * 81), "    5" + std::string(75, ' ') + "\n");
}

// The values fill 16 and 10 characters, and blanks fill each record up to 132. The 70X neither
// lengthens the second record nor overflows it.
TEST(Direct, MarkerRecordsOf132AndTrailingSkip) {
  std::remove("mark.dat");
  rec::open_direct(27, "mark.dat", rec::Status::New, 132);
  rec::write_direct(27, 1, "(I5,E11.4)", 3, 0.5);
  rec::write_direct(27, 2, "(2I5,70X)", 1, 2);
  rec::close(27);
  EXPECT_EQ(vsktest::slurp("mark.dat"), "    3 0.5000E+00" + std::string(116, ' ') + "\n" + "    1    2" +
                                            std::string(122, ' ') + "\n");
}

TEST(Direct, Errors) {
  rec::open_direct(26, "err.dat", rec::Status::Unknown, 10);
  rec::write_direct(26, 1, "(I5)", 1);
  // The fields need 5 + 6 = 11 characters, one more than the record holds.
  EXPECT_EQ(error_of([] { rec::write_direct(26, 2, "(I5,I6)", 1, 2); }),
            "output statement overflows record, unit 26, file err.dat");
  // Only record 1 has been written, so record 4 lies beyond the end of the file.
  EXPECT_EQ(error_of([] {
              int i;
              rec::read_direct(26, 4, "(I5)", i);
            }),
            "attempt to access non-existent record, unit 26, file err.dat");
  // Record numbers start at 1; 0 gets the same message as a number past the end.
  EXPECT_EQ(error_of([] {
              int i;
              rec::read_direct(26, 0, "(I5)", i);
            }),
            "attempt to access non-existent record, unit 26, file err.dat");
  rec::close(26);
}

TEST(Direct, CoefficientTableReadByRecordNumber) {
  // A table written by hand as lines of exactly 80 characters reads back by record number.
  std::string table;
  for (int z = 1; z <= 4; ++z) {
    // Each line has 3 + 10 = 13 characters of data and 67 blanks. With its line feed it has the
    // same 81 bytes as a record written by write_direct, so record 3 is the line for z = 3 with 3
    // * 1.5 = 4.5.
    std::string line = rec::format_i(z, 3) + rec::format_f(z * 1.5, 10, 4);
    table += line + std::string(80 - line.size(), ' ') + "\n";
  }
  vsktest::spit("scoef.dat", table);
  rec::open_direct(20, "scoef.dat", rec::Status::Old, 80);
  int z = 0;
  double m = 0;
  rec::read_direct(20, 3, "(I3,F10.4)", z, m);
  EXPECT_EQ(z, 3);
  EXPECT_EQ(m, 4.5);
  rec::close(20);
}

}  // namespace
