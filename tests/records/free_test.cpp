// Free-form reads: separators, repeat counts, empty values, slash, and the
// end-of-file and bad-value outcomes.
#include <gtest/gtest.h>

#include <string>

#include "records/records.h"
#include "tests/support/child.h"

namespace {

void lines(std::string_view text) {
  vsktest::spit("f.txt", text);
  rec::open(20, "f.txt", rec::Status::Old);
}

TEST(FreeRead, SeparatorsRepeatCountsAndEmptyValues) {
  const struct {
    const char* text;
    double a, b, c;  // what three reals starting at 9, 9, 9 become
  } cases[] = {
      {"1.0,2.0,3.0\n", 1, 2, 3},
      {"1.0   2.0 3\n", 1, 2, 3},
      {"1.0\n2.0\n3.0\n", 1, 2, 3},  // as many lines as needed
      {"1.0 , 2.0 ,3.0\n", 1, 2, 3},
      {"\t1.0\t2.0\t3.0\n", 1, 2, 3},
      {"2*0.5 7\n", 0.5, 0.5, 7},
      {"3*2.5\n", 2.5, 2.5, 2.5},
      {"1.0,,3.0\n", 1, 9, 3},  // an empty value leaves its variable unchanged
      {",2.0,3.0\n", 9, 2, 3},
      {"2*,3\n", 9, 9, 3},     // r* alone: r empty values
      {"1.0 /\n4 5\n", 1, 9, 9},  // a slash ends the read
      {"1.0/\n", 1, 9, 9},
      {"1.0,\n,3.0\n", 1, 9, 3},  // a line end between two commas
      {"1e3 1.5D-2 -7\n", 1000, 0.015, -7},
      {"1.0 2.0 3.0 4.0\n5.0\n", 1, 2, 3},  // the rest of the last line is skipped
  };
  for (const auto& c : cases) {
    lines(c.text);
    double a = 9, b = 9, cc = 9;
    EXPECT_EQ(rec::read_free(20, {}, a, b, cc), rec::Outcome::Ok) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(cc, c.c) << c.text;
    rec::close(20);
  }
}

TEST(FreeRead, TwoRealsAsTheIncidentPointFileHoldsThem) {
  for (const char* text : {"1.0,2.0\n", "1.0   2.0\n", "1.0\n2.0\n"}) {
    lines(text);
    double y = 0, z = 0;
    rec::read_free(20, {}, y, z);
    EXPECT_EQ(y, 1.0) << text;
    EXPECT_EQ(z, 2.0) << text;
    rec::close(20);
  }
}

TEST(FreeRead, EachReadStartsOnANewLine) {
  lines("1 2 3\n4\n");
  int a = 0, b = 0, c = 0;
  rec::read_free(20, {}, a, b);
  rec::read_free(20, {}, c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 4);
  rec::close(20);
  lines("1 /\n2\n");  // after a slash, too
  rec::read_free(20, {}, a, b);
  rec::read_free(20, {}, c);
  EXPECT_EQ(c, 2);
  rec::close(20);
}

TEST(FreeRead, EndOfFileOutcomeOnlyWhenAsked) {
  rec::Ask end{.end = true};
  lines("");
  double a = 9, b = 9;
  EXPECT_EQ(rec::read_free(20, end, a, b), rec::Outcome::End);
  EXPECT_EQ(a, 9);
  rec::close(20);
  lines("1.5\n");  // the end of the file between the two numbers
  EXPECT_EQ(rec::read_free(20, end, a, b), rec::Outcome::End);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 9);  // not reached: unchanged
  rec::close(20);
  lines("1.5\n");
  try {
    rec::read_free(20, {}, a, b);
    ADD_FAILURE() << "no error";
  } catch (const rec::Error& e) {
    EXPECT_STREQ(e.what(), "end-of-file during read, unit 20, file f.txt");
  }
  rec::close(20);
}

TEST(FreeRead, BadValuesStopOrAreReported) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1.5\n", "input conversion error, unit 20, file f.txt, line 1, columns 1-3: '1.5'"},  // an integer from 1.5
      {"abc\n", "input conversion error, unit 20, file f.txt, line 1, columns 1-3: 'abc'"},
      {"2*x\n", "input conversion error, unit 20, file f.txt, line 1, columns 1-3: '2*x'"},
      {"a*3\n", "list-directed I/O syntax error, unit 20, file f.txt"},
      {"*3\n", "list-directed I/O syntax error, unit 20, file f.txt"},
      {"0*3\n", "list-directed I/O syntax error, unit 20, file f.txt"},
  };
  for (const auto& c : cases) {
    lines(c.text);
    int i = 0;
    try {
      rec::read_free(20, {}, i);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const rec::Error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
    rec::close(20);
    // Asked for, the same input is reported, and the next read takes the next line.
    lines(std::string(c.text) + "42\n");
    EXPECT_EQ(rec::read_free(20, {.bad = true}, i), rec::Outcome::Bad) << c.text;
    EXPECT_EQ(rec::read_free(20, {.bad = true}, i), rec::Outcome::Ok);
    EXPECT_EQ(i, 42);
    rec::close(20);
  }
}

TEST(FreeRead, MixedIntegersAndReals) {
  lines("3 2.5e2, -4\n");
  int n = 0;
  double x = 0;
  std::int16_t k = 0;
  rec::read_free(20, {}, n, x, k);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(x, 250.0);
  EXPECT_EQ(k, -4);
  rec::close(20);
}

}  // namespace
