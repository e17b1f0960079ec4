// The simulator frame: the control line from standard input and the fatal
// stops before the first stage.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "records/records.h"
#include "runstate/runstate.h"
#include "tests/support/child.h"
#include "vsk981/setup/vsk981.h"

namespace {

// Reads the control line in a child process and prints what it holds.
vsktest::ChildResult control_line(std::string_view input) {
  return vsktest::run_in_child(
      [] {
        return rec::run_program([] {
          rs::Inout& ctl = rs::state().inout;
          read_control_line(ctl.iuinp, ctl.finp);
          rec::write(6, "(I5,'|',A14,'|')", ctl.iuinp, ctl.finp);
        });
      },
      input);
}

TEST(ControlLine, Fields) {
  const struct {
    const char* input;
    const char* shown;  // unit and name as read
  } cases[] = {
      {"    7ABCD.DAT\n", "    7|ABCD.DAT      |"},
      {"    7ABCD.DAT     \n  more lines\n", "    7|ABCD.DAT      |"},  // trailing blanks, further lines
      {"    7ABCDEFG\n", "    7|ABCDEFG       |"},                  // a line of 12 characters
      {"    7ABCDEFGHIJKLMNOPQ\n", "    7|ABCDEFGHIJKLMN|"},         // cut to 14 characters
      {"     ABCD.DAT\n", "    0|ABCD.DAT      |"},                  // a blank number field is 0
      {"  7\n", "    7|              |"},                             // at most 5 characters: a blank name
      {"    7ABCD.DAT", "    7|ABCD.DAT      |"},                   // no line feed at the end
  };
  for (const auto& c : cases) {
    auto r = control_line(c.input);
    EXPECT_EQ(r.status, 0) << c.input;
    EXPECT_EQ(r.out, std::string(c.shown) + "\n") << c.input;
    EXPECT_EQ(r.err, "") << c.input;
  }
}

TEST(ControlLine, TheNamedFileIsTheOneOpened) {
  // As the run input file's reader opens it: unit and name from the control line.
  std::remove("ABCD.DAT");
  auto r = vsktest::run_in_child(
      [] {
        return rec::run_program([] {
          rs::Inout& ctl = rs::state().inout;
          read_control_line(ctl.iuinp, ctl.finp);
          rec::open(ctl.iuinp, ctl.finp.view(), rec::Status::Old);
        });
      },
      "    7ABCD.DAT\n");
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "file not found, unit 7, file ABCD.DAT\n");
  EXPECT_EQ(r.out, "");
}

TEST(Simulator, StopsOnABadControlLineBeforeAnyConsoleLine) {
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"", "end-of-file during read, unit 5, file stdin\n"},
      {"  x7ABCD.DAT\n", "input conversion error, unit 5, file stdin, line 1, columns 1-5: '  x7A'\n"},
      {"  7.5ABCD.DAT\n", "input conversion error, unit 5, file stdin, line 1, columns 1-5: '  7.5'\n"},
  };
  for (const auto& c : cases) {
    auto r = vsktest::run_program(VSK981_PROGRAM, c.input);
    EXPECT_EQ(r.status, rec::kFailureStatus) << c.input;
    EXPECT_EQ(r.err, c.message) << c.input;
    EXPECT_EQ(r.out, "") << c.input;
  }
}

// A NUL byte in the name of the control line names no file; the message
// shows it, and the name after it, as the control line has them.
TEST(Simulator, NamesARunInputFileWithANulByteVisibly) {
  const std::string control("    7B10S\0DAT     \n", 19);
  auto r = vsktest::run_program(VSK981_PROGRAM, control);
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "file not found, unit 7, file B10S\\x00DAT\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
