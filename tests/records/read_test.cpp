// Reading records by layout: numeric fields, texts, short lines, skips,
// slashes, reversion and the end of the file.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "records/fpmode.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

void lines(std::string_view text) {
  vsktest::spit("r.txt", text);
  rec::open(20, "r.txt", rec::Status::Old);
}

std::string error_of(void (*f)()) {
  try {
    f();
  } catch (const rec::Error& e) {
    rec::close(20);
    return e.what();
  }
  rec::close(20);
  return "no error";
}

struct RealCase {
  const char* layout;
  const char* field;
  double want;
};

TEST(ReadRecords, RealFields) {
  const RealCase cases[] = {
      {"(E10.3)", "   1.5E+03", 1500.0},
      {"(E10.3)", "     1500 ", 1.5},  // no point: the last 3 digits are decimals
      {"(E10.3)", "          ", 0.0},  // blank field
      {"(E10.3)", "", 0.0},            // missing from a short line
      {"(E10.3)", "12345", 12.345},
      {"(F6.0)", "12345", 12345.0},
      {"(E10.3)", "12345E1", 123.45},  // implied decimals, then the exponent
      {"(E10.3)", "1.5D3", 1500.0},
      {"(E10.3)", "1.5d3", 1500.0},
      {"(E10.3)", "1.5e-3", 0.0015},
      {"(E10.3)", "1.5+3", 1500.0},  // an exponent written as a bare sign
      {"(E10.3)", "1.5-3", 0.0015},
      {"(E10.3)", "1.5E", 1.5},
      {"(E10.3)", " - 1 . 2 5", -1.25},  // blanks anywhere are ignored
      {"(E10.3)", "-.5", -0.5},
      {"(E10.3)", "+2.", 2.0},
      {"(F6.0)", "1 2 3", 123.0},
      {"(D25.18)", " 0.333333333333333315D+00", 0.333333333333333315},
      {"(5X,E10.3)", "abcde   2.5E-1", 0.25},
      {"(F5.2)", "0.125", 0.125},
      {"(F12.8)", "   314159265", 3.14159265},
  };
  for (const auto& c : cases) {
    lines(std::string(c.field) + "\n");
    double v = -99;
    rec::read(20, c.layout, v);
    rec::close(20);
    EXPECT_EQ(v, c.want) << c.layout << " [" << c.field << "]";
  }
}

TEST(ReadRecords, IntegerFields) {
  const struct {
    const char* field;
    int want;
  } cases[] = {{"   12", 12}, {"  -12", -12}, {"+  12", 12}, {"", 0}, {"     ", 0}, {"1 2", 12}, {"00007", 7}};
  for (const auto& c : cases) {
    lines(std::string(c.field) + "\n");
    int v = -99;
    rec::read(20, "(I5)", v);
    rec::close(20);
    EXPECT_EQ(v, c.want) << "[" << c.field << "]";
  }
}

TEST(ReadRecords, MalformedFieldsAreConversionErrors) {
  const struct {
    const char* layout;
    const char* field;
    const char* message;  // after "input conversion error, unit 20, file r.txt, line 1, "
  } cases[] = {
      {"(E10.3)", "1.5.3", "columns 1-10: '1.5.3'"},
      {"(E10.3)", "abc", "columns 1-10: 'abc'"},
      {"(E10.3)", "1.5E+", "columns 1-10: '1.5E+'"},
      {"(E10.3)", "--1", "columns 1-10: '--1'"},
      {"(E10.3)", "1e5x", "columns 1-10: '1e5x'"},
      {"(E10.3)", ".", "columns 1-10: '.'"},
      {"(E10.3)", "E5", "columns 1-10: 'E5'"},
      {"(E10.3)", "1.0+", "columns 1-10: '1.0+'"},
      {"(E10.3)", "1e999", "columns 1-10: '1e999'"},  // beyond the largest real
      {"(I5)", "1.5", "columns 1-5: '1.5'"},
      {"(I5)", "  x7", "columns 1-5: '  x7'"},
      {"(I5)", "-", "columns 1-5: '-'"},
      {"(I20)", "12345678901", "columns 1-20: '12345678901'"},
  };
  for (const auto& c : cases) {
    lines(std::string(c.field) + "\n");
    try {
      if (std::string_view(c.layout) == "(I5)" || std::string_view(c.layout) == "(I20)") {
        int v;
        rec::read(20, c.layout, v);
      } else {
        double v;
        rec::read(20, c.layout, v);
      }
      ADD_FAILURE() << "no error for [" << c.field << "]";
    } catch (const rec::Error& e) {
      EXPECT_EQ(e.what(), "input conversion error, unit 20, file r.txt, line 1, " + std::string(c.message))
          << c.field;
    }
    rec::close(20);
  }
  // A 2-byte counter does not take 40000.
  lines("40000\n");
  std::int16_t s = 0;
  EXPECT_THROW(rec::read(20, "(I5)", s), rec::Error);
  rec::close(20);
}

TEST(ReadRecords, ControlLineLayout) {
  // A line of 12 characters: 7 and a 7-character name, then blanks.
  lines("    7ABCDEFG\n");
  int u = 0;
  rec::Text<14> name;
  rec::read(20, "(I5,A14)", u, name);
  EXPECT_EQ(u, 7);
  EXPECT_EQ(name.view(), "ABCDEFG       ");
  EXPECT_EQ(name.trimmed(), "ABCDEFG");
  rec::close(20);
  // A longer name is cut to 14 characters; further lines change nothing.
  lines("   12ABCDEFGHIJKLMNOPQR\nmore\n");
  rec::read(20, "(I5,A14)", u, name);
  EXPECT_EQ(u, 12);
  EXPECT_EQ(name.view(), "ABCDEFGHIJKLMN");
  rec::close(20);
  // A text variable receives exactly the field's w characters.
  lines("AB\n");
  std::string s = "old";
  rec::read(20, "(A4)", s);
  EXPECT_EQ(s, "AB  ");
  rec::close(20);
}

TEST(ReadRecords, EachReadStartsOnTheNextLine) {
  lines("    1    2\n    3\n    4    5\n    6\n");
  int a = 0, b = 0, c = 0, d = 0;
  rec::read(20, "(I5)", a);       // the rest of the line is skipped
  rec::read(20, "(I5)", b);
  rec::read(20, "(2I5)", c, d);   // 4 and 5
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(d, 5);
  rec::read(20, "(2I5)", a, b);  // a line shorter than the layout: padded with blanks
  EXPECT_EQ(a, 6);
  EXPECT_EQ(b, 0);
  rec::close(20);
}

TEST(ReadRecords, SlashAndReversionTakeFurtherLines) {
  lines("    1\n    2\n    3    4\n    5\n");
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  rec::read(20, "(I5,/,I5)", a, b);
  rec::read(20, "(2I5)", c, d, e);  // the layout is used up: the next line continues
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(e, 5);
  rec::close(20);
  lines("    1\n    2\n    3\n");
  rec::read(20, "(I5,/)", a);  // a slash after the last variable still skips a line
  rec::read(20, "(I5)", b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  rec::close(20);
}

TEST(ReadRecords, ArraysTakeConsecutiveFields) {
  lines(" 0.100E+01 0.200E+01\n 0.300E+01\n    4    5\n");
  double row[3] = {};
  std::int16_t counts[2] = {};
  rec::read(20, "(2E10.3)", row);  // the third value from the next line
  rec::read(20, "(2I5)", counts);
  EXPECT_EQ(row[0], 1.0);
  EXPECT_EQ(row[1], 2.0);
  EXPECT_EQ(row[2], 3.0);
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(counts[1], 5);
  rec::close(20);
}

TEST(ReadRecords, LastLineWithoutLineFeedAndEndOfFile) {
  lines("    1\n    2");
  int a = 0, b = 0;
  rec::read(20, "(I5)", a);
  rec::read(20, "(I5)", b);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(error_of([] {
              int c;
              rec::read(20, "(I5)", c);
            }),
            "end-of-file during read, unit 20, file r.txt");
  lines("    1\n");
  EXPECT_EQ(error_of([] {
              int c, d;
              rec::read(20, "(I5,/,I5)", c, d);
            }),
            "end-of-file during read, unit 20, file r.txt");
  lines("");
  EXPECT_EQ(error_of([] {
              int c;
              rec::read(20, "(I5)", c);
            }),
            "end-of-file during read, unit 20, file r.txt");
}

TEST(ReadRecords, CarriageReturnBeforeTheLineFeedEndsTheLine) {
  // A file saved with CR LF line ends: the names carry no carriage return,
  // numbers, short lines and free-form values read as with LF alone, and a
  // last line ended by CR without LF reads alike.
  lines("    7B10S.DAT\r\n 0.250E+01    3\r\n\r\n1.5, 2\r\n   12\r");
  int u = 0, n = -1, m = -1, k = 0;
  rec::Text<14> name;
  std::string text;
  double x = 0.0, y = 0.0;
  rec::read(20, "(I5,A14)", u, name);
  EXPECT_EQ(u, 7);
  EXPECT_EQ(name.view(), "B10S.DAT      ");
  rec::read(20, "(E10.3,I5,I5)", x, n, m);  // short line: the missing field reads 0, not the CR
  EXPECT_EQ(x, 2.5);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(m, 0);
  rec::read(20, "(A4)", text);  // an empty line stays empty
  EXPECT_EQ(text, "    ");
  rec::read_free(20, {}, x, y);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, 2.0);
  rec::read(20, "(I5)", k);
  EXPECT_EQ(k, 12);
  EXPECT_EQ(error_of([] {
              int c;
              rec::read(20, "(I5)", c);
            }),
            "end-of-file during read, unit 20, file r.txt");
  // A carriage return inside a line is no line end: it is the field's character.
  lines("AB\rCD\r\n");
  rec::read(20, "(A5)", text);
  EXPECT_EQ(text, "AB\rCD");
  rec::close(20);
}

TEST(ReadRecords, ReadBackAfterWriting) {
  // 18 significant digits identify every 8-byte real: D25.18 and E80.73
  // records read back bit for bit (the rerun file depends on it); a value
  // below 2^-1022 as the processor's denormals-are-zero mode has it.
  std::mt19937_64 gen(7);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::vector<double> vals;
  while (vals.size() < 2000) {
    double v = std::bit_cast<double>(bits(gen));
    if (std::isfinite(v) && std::fpclassify(v) != FP_SUBNORMAL) vals.push_back(v);
  }
  rec::open(20, "rt.txt", rec::Status::Unknown);
  for (double v : vals) {
    rec::write(20, "(3D25.18,5X)", v, -v, v / 3);
    rec::write(20, "(E80.73)", v);
  }
  rec::close(20);
  rec::open(20, "rt.txt", rec::Status::Old);
  for (double v : vals) {
    double a, b, c, d;
    rec::read(20, "(3D25.18,5X)", a, b, c);
    rec::read(20, "(E80.73)", d);
    ASSERT_EQ(a, v);
    ASSERT_EQ(b, -v);
    ASSERT_EQ(c, rec::flushed(v / 3));  // a third of the smallest normals is below 2^-1022
    ASSERT_EQ(d, v);
  }
  rec::close(20);
}

}  // namespace
