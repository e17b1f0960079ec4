// The line bound of sequential reads: the longest line is read, a longer
// one is refused, also from a device without line ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "records/records.h"
#include "tests/support/child.h"

namespace {

constexpr int kUnit = 20;
const std::string kLongest = std::string(rec::kLongestLine, '1');

// What a read of the file's text does: "ok <values>" or the error message.
using ReadFn = std::string (*)();

std::string outcome(const std::string& text, ReadFn read) {
  vsktest::spit("l.txt", text);
  rec::open(kUnit, "l.txt", rec::Status::Old);
  std::string got;
  try {
    got = read();
  } catch (const rec::Error& e) {
    got = e.what();
  }
  rec::close(kUnit);
  return got;
}

// Reads by layout: a text field of the first line, then one integer of the next.
std::string text_then_integer() {
  std::string s;
  rec::read(kUnit, "(A4)", s);
  int i = 0;
  rec::read(kUnit, "(I5)", i);
  return "ok " + s + " " + std::to_string(i);
}

// A free-form read of two integers (over as many lines as they take).
std::string two_free_integers() {
  int a = 0, b = 0;
  rec::read_free(kUnit, {}, a, b);
  return "ok " + std::to_string(a) + " " + std::to_string(b);
}

const std::string kTooLong = "line longer than 1048576 characters, unit 20, file l.txt";

TEST(LineBound, LongestLineIsReadOneMoreCharacterIsRefused) {
  ASSERT_EQ(rec::kLongestLine, 1048576u);
  const struct {
    const char* name;
    std::string text;
    ReadFn read;
    std::string want;
  } cases[] = {
      {"layout: the longest line", kLongest + "\n   42\n", text_then_integer, "ok 1111 42"},
      {"layout: the longest line with CR LF", kLongest + "\r\n   42\r\n", text_then_integer, "ok 1111 42"},
      {"layout: one character more", kLongest + "1\n   42\n", text_then_integer, kTooLong},
      {"layout: one character more with CR LF", kLongest + "1\r\n   42\n", text_then_integer, kTooLong},
      {"layout: one more on the second line", "abcd\n" + kLongest + "1\n", text_then_integer, kTooLong},
      {"layout: the last line without its line feed", "abcd\n" + kLongest + "1", text_then_integer, kTooLong},
      {"layout: a line far longer", std::string(3 * rec::kLongestLine, ' ') + "\n", text_then_integer, kTooLong},
      {"free form: values after the longest line",
       std::string(rec::kLongestLine - 1, ' ') + "7\n8\n", two_free_integers, "ok 7 8"},
      {"free form: one blank more", std::string(rec::kLongestLine, ' ') + "7\n8\n", two_free_integers, kTooLong},
      {"free form: the second line too long", "7\n" + std::string(rec::kLongestLine + 1, ' ') + "8\n",
       two_free_integers, kTooLong},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text, c.read), c.want) << c.name;
}

// A device without line ends is refused after a bounded read, for a file
// and for standard input, by layout and in free form (in 256 MiB of address
// space, so that a read without bound fails at once).
TEST(LineBound, InputWithoutLineEnds) {
  const struct {
    const char* name;
    int unit;
    bool free_form;
    std::string message;
  } cases[] = {
      {"file by layout", kUnit, false, "line longer than 1048576 characters, unit 20, file /dev/zero"},
      {"file in free form", kUnit, true, "line longer than 1048576 characters, unit 20, file /dev/zero"},
      {"standard input by layout", rec::kStdin, false, "line longer than 1048576 characters, unit 5, file stdin"},
      {"standard input in free form", rec::kStdin, true, "line longer than 1048576 characters, unit 5, file stdin"},
  };
  for (const auto& c : cases) {
    static int unit;
    static bool free_form;
    unit = c.unit;
    free_form = c.free_form;
    const int zero = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(zero, 0);
    const auto r = vsktest::detail::run(
        {},
        [] {
          if (!vsktest::limit_address_space(std::size_t{256} << 20)) return 126;
          return rec::run_program([] {
            if (unit != rec::kStdin) rec::open(unit, "/dev/zero", rec::Status::Old);
            double x = 0;
            if (free_form) rec::read_free(unit, {}, x);
            else rec::read(unit, "(E10.3)", x);
          });
        },
        zero);
    ::close(zero);
    EXPECT_EQ(r.status, rec::kFailureStatus) << c.name;
    EXPECT_EQ(r.err, c.message + "\n") << c.name;
    EXPECT_LT(r.peak_kib, vsktest::kAddressSanitizer ? 1L << 20 : 64L << 10) << c.name;
  }
}

}  // namespace
