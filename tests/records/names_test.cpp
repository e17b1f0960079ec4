// File names with control characters: a NUL byte names no file that can be
// opened, and the message names the file with its control characters shown
// as \xNN (a NUL would end the message where it stands, a tab or a carriage
// return would hide or overwrite part of it).
#include <gtest/gtest.h>

#include <string>

#include "records/records.h"
#include "tests/support/child.h"

namespace {

using namespace std::string_literals;

TEST(Names, ControlCharactersAreShown) {
  EXPECT_EQ(rec::visible("B10S.DAT"), "B10S.DAT");
  EXPECT_EQ(rec::visible("B10S\0DAT"s), "B10S\\x00DAT");
  EXPECT_EQ(rec::visible("\0"s), "\\x00");
  EXPECT_EQ(rec::visible("a\tb\rc\x1b\x7f"), "a\\x09b\\x0Dc\\x1B\\x7F");
  EXPECT_EQ(rec::visible("first line\nsecond line"), "first line\nsecond line");  // the line end stays
  EXPECT_EQ(rec::visible("\xc3\xa4.DAT"), "\xc3\xa4.DAT");  // bytes of a UTF-8 name stay
  EXPECT_EQ(std::string(rec::Error("file x\0y"s).what()), "file x\\x00y");
}

TEST(Names, OpenWithControlCharacters) {
  const struct {
    const char* name;
    std::string file;
    rec::Status status;
    std::string message;
  } cases[] = {
      {"old", "B10S\0DAT"s, rec::Status::Old, "file not found, unit 7, file B10S\\x00DAT"},
      {"new", "\0MK1"s, rec::Status::New, "open failure, unit 27, file \\x00MK1"},
      {"unknown", "B10S.OUT\0"s, rec::Status::Unknown, "open failure, unit 10, file B10S.OUT\\x00"},
      {"a tab", "B10S\t.DAT"s, rec::Status::Old, "file not found, unit 7, file B10S\\x09.DAT"},
  };
  for (const auto& c : cases) {
    const int unit = c.status == rec::Status::Old ? 7 : c.status == rec::Status::New ? 27 : 10;
    try {
      rec::open(unit, c.file, c.status);
      ADD_FAILURE() << c.name << ": opened";
      rec::close(unit);
    } catch (const rec::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

// The program frame prints the whole message, the name visible.
TEST(Names, TheFatalMessageShowsTheName) {
  const auto r = vsktest::run_in_child([] {
    return rec::run_program([] { rec::open(7, "AB\0CD.DAT"s, rec::Status::Old); });
  });
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "file not found, unit 7, file AB\\x00CD.DAT\n");
}

}  // namespace
