// Where a read failed: the line bound of sequential reads, and the line,
// columns and text that a conversion error names, for fields read by layout
// (sequential and direct access) and for free-form values.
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

// Reads whose last field or value is malformed.
std::string second_line_second_field() {  // "(2I5)" twice
  int a, b;
  rec::read(kUnit, "(2I5)", a, b);
  rec::read(kUnit, "(2I5)", a, b);
  return "ok";
}
std::string after_a_slash() {
  int a, b;
  rec::read(kUnit, "(I5/I5)", a, b);
  return "ok";
}
std::string after_reversion() {  // the layout used again on lines 2 and 3
  double v[3];
  rec::read(kUnit, "(E10.3)", v);
  return "ok";
}
std::string integer_then_real() {
  int a;
  double x;
  rec::read(kUnit, "(I5,E10.3)", a, x);
  return "ok";
}
std::string one_column() {
  int a, b;
  rec::read(kUnit, "(I1,1X,I1)", a, b);
  return "ok";
}
std::string heading_skipped() {  // (10X,...) as the converter reads a data line
  double x;
  rec::read(kUnit, "(10X,E10.3)", x);
  return "ok";
}
std::string three_free_reals() {
  double a, b, c;
  rec::read_free(kUnit, {}, a, b, c);
  return "ok";
}
std::string third_free_read() {
  double a;
  for (int i = 0; i < 3; ++i) rec::read_free(kUnit, {}, a);
  return "ok";
}
std::string free_integers() {
  int a, b, c;
  rec::read_free(kUnit, {}, a, b, c);
  return "ok";
}

const char kPrefix[] = "input conversion error, unit 20, file l.txt, ";

TEST(ConversionError, NamesLineColumnsAndText) {
  const std::string long_value = "1" + std::string(99, 'x');
  const struct {
    const char* name;
    std::string text;
    ReadFn read;
    std::string where;  // the message after kPrefix
  } cases[] = {
      {"second field of the second line", "    1    2\n    3  x 4\n", second_line_second_field,
       "line 2, columns 6-10: '  x 4'"},
      {"after a slash", "    1\n   2.\n", after_a_slash, "line 2, columns 1-5: '   2.'"},
      {"the layout used again", " 0.100E+01\n 0.200E+01\n 0.3o0E+01\n", after_reversion,
       "line 3, columns 1-10: ' 0.3o0E+01'"},
      {"field cut by the line end", "    1 1.x\n", integer_then_real, "line 1, columns 6-15: ' 1.x'"},
      {"one-column field", "1 x\n", one_column, "line 1, column 3: 'x'"},
      {"after a skip", "depth     0.1OE+02\n", heading_skipped, "line 1, columns 11-20: '0.1OE+02'"},
      {"tab inside a field", "  1\t2\n", second_line_second_field, "line 1, columns 1-5: '  1\\x092'"},
      {"CR LF lines", "    1    2\r\n    3    y\r\n", second_line_second_field, "line 2, columns 6-10: '    y'"},
      {"free form: value on the second line", "1.0\n  2.0 y\n", three_free_reals, "line 2, column 7: 'y'"},
      {"free form: after commas", "1,2,zz\n", three_free_reals, "line 1, columns 5-6: 'zz'"},
      {"free form: the third read", "1\n2\n 3.5.1\n", third_free_read, "line 3, columns 2-6: '3.5.1'"},
      {"free form: a repeated value", "1 2*q\n", free_integers, "line 1, columns 3-5: '2*q'"},
      {"free form: a real for an integer", "7 2.5 3\n", free_integers, "line 1, columns 3-5: '2.5'"},
      {"free form: a NUL", std::string("1 2\0 3\n", 7), free_integers, "line 1, columns 3-4: '2\\x00'"},
      {"free form: an escape, shown as in file names", "1 2\x1b 3\n", free_integers,
       "line 1, columns 3-4: '2\\x1B'"},
      {"free form: a long value is cut", long_value + "\n", free_integers,
       "line 1, columns 1-100: '" + long_value.substr(0, 80) + "...'"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text, c.read), kPrefix + c.where) << c.name;
}

// A direct-access record is the line of its number.
TEST(ConversionError, DirectAccessRecordIsItsLine) {
  vsktest::spit("d.txt", "    1\n    2\n   3x\n");
  rec::open_direct(kUnit, "d.txt", rec::Status::Old, 5);
  int a = 0;
  rec::read_direct(kUnit, 2, "(I5)", a);
  EXPECT_EQ(a, 2);
  try {
    rec::read_direct(kUnit, 3, "(I5)", a);
    ADD_FAILURE() << "no error";
  } catch (const rec::Error& e) {
    EXPECT_STREQ(e.what(), "input conversion error, unit 20, file d.txt, line 3, columns 1-5: '   3x'");
  }
  rec::close(kUnit);
}

// Standard input counts its lines from the start of the program.
TEST(ConversionError, StandardInputCountsFromTheStart) {
  const auto r = vsktest::run_in_child(
      [] {
        return rec::run_program([] {
          std::string name;
          rec::read(rec::kStdin, "(A4)", name);
          int n = 0;
          rec::read_free(rec::kStdin, {.bad = true}, n);  // a wrong answer, reported and passed over
          rec::read_free(rec::kStdin, {}, n);
          int m = 0;
          rec::read_free(rec::kStdin, {}, n, m);  // over an empty line
        });
      },
      "TST1\nx\n1\n\n  2 y\n");
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "input conversion error, unit 5, file stdin, line 5, column 5: 'y'\n");
}

}  // namespace
