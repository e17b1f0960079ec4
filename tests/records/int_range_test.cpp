// Integer fields at and beyond the edges of 4- and 2-byte integers: the same
// value or the same conversion error on every data model (a 4-byte long, as
// on 32-bit processors, must not wrap 2^32 + 300 round to 300).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "records/forms.h"
#include "records/records.h"
#include "tests/support/child.h"

namespace {

// Marks a case whose read is a conversion error; the message names the
// field's place (line 1; the I25 field, or the free-form value's columns).
constexpr const char* kConversion = "";

std::string conversion_error(const std::string& text, std::size_t last_column) {
  return "input conversion error, unit 20, file i.txt, line 1, columns 1-" + std::to_string(last_column) + ": '" +
         text + "'";
}

void lines(std::string_view text) {
  vsktest::spit("i.txt", text);
  rec::open(20, "i.txt", rec::Status::Old);
}

// What reading one value of type T from text gives: its value, or the
// message of the stop.
template <class T>
std::string fixed_read(const std::string& field) {
  lines(field + "\n");
  T v = 0;
  try {
    rec::read(20, "(I25)", v);
  } catch (const rec::Error& e) {
    rec::close(20);
    return e.what();
  }
  rec::close(20);
  return std::to_string(v);
}

template <class T>
std::string free_read(const std::string& text) {
  lines(text + "\n");
  T v = 0;
  try {
    rec::read_free(20, {}, v);
  } catch (const rec::Error& e) {
    rec::close(20);
    return e.what();
  }
  rec::close(20);
  return std::to_string(v);
}

struct Case {
  const char* text;
  const char* want;  // the value read, or the message
};

// 4-byte integer variables (the counters and switches of every record).
constexpr Case kInt[] = {
    {"2147483647", "2147483647"},
    {"-2147483648", "-2147483648"},
    {"+2147483647", "2147483647"},
    {"000000000002147483647", "2147483647"},  // leading zeros count for nothing
    {"2 147 483 647", "2147483647"},          // blanks inside a fixed field are ignored
    {"2147483648", kConversion},
    {"-2147483649", kConversion},
    {"4294967295", kConversion},
    {"4294967296", kConversion},   // 2^32
    {"-4294967296", kConversion},
    {"4294967297", kConversion},   // beyond 2^32: wraps to 1 in 32 bits
    {"4294967596", kConversion},   // 2^32 + 300: wraps to 300 in 32 bits
    {"-4294967596", kConversion},
    {"18446744073709551916", kConversion},  // 2^64 + 300: wraps to 300 in 64 bits
    {"99999999999999999999999", kConversion},
};

// 2-byte integer variables (the marker histograms).
constexpr Case kInt16[] = {
    {"32767", "32767"},     {"-32768", "-32768"},      {"32768", kConversion},
    {"-32769", kConversion}, {"65836", kConversion},   // 2^16 + 300
    {"4294967596", kConversion},
};

TEST(IntegerRange, FixedFields) {
  const auto want = [](const Case& c) { return *c.want ? std::string(c.want) : conversion_error(c.text, 25); };
  for (const Case& c : kInt) EXPECT_EQ(fixed_read<int>(c.text), want(c)) << "int [" << c.text << "]";
  for (const Case& c : kInt16)
    EXPECT_EQ(fixed_read<std::int16_t>(c.text), want(c)) << "int16 [" << c.text << "]";
}

TEST(IntegerRange, FreeFormValues) {
  const auto want = [](const Case& c) {
    return *c.want ? std::string(c.want) : conversion_error(c.text, std::string(c.text).size());
  };
  for (const Case& c : kInt) {
    if (std::string(c.text).find(' ') != std::string::npos) continue;  // blanks separate values here
    EXPECT_EQ(free_read<int>(c.text), want(c)) << "int [" << c.text << "]";
  }
  for (const Case& c : kInt16) EXPECT_EQ(free_read<std::int16_t>(c.text), want(c)) << "int16 [" << c.text << "]";
  // Repeat counts up to 10^9; beyond, a syntax error, also where a count
  // would wrap in 32 bits (2^32 + 2 copies of 5 is not 2).
  lines("2*7\n");
  int a = 0, b = 0;
  rec::read_free(20, {}, a, b);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 7);
  rec::close(20);
  for (const char* text : {"4294967298*5", "10000000000*5", "99999999999999999999*5"}) {
    lines(std::string(text) + "\n");
    try {
      rec::read_free(20, {}, a, b);
      ADD_FAILURE() << "no error for " << text;
    } catch (const rec::Error& e) {
      EXPECT_STREQ(e.what(), "list-directed I/O syntax error, unit 20, file i.txt") << text;
    }
    rec::close(20);
  }
}

// The conversion itself: anything up to 2^32 in magnitude is a number (the
// variable then decides what fits), beyond it none, checked before the
// product that would leave a 64-bit integer too.
TEST(IntegerRange, ConversionLimit) {
  const struct {
    const char* field;
    bool ok;
    std::int64_t want;
  } cases[] = {
      {"4294967296", true, 4294967296},    {"-4294967296", true, -4294967296},
      {"4294967297", false, 0},            {"42949672960", false, 0},
      {"18446744073709551916", false, 0},  {"0004294967296", true, 4294967296},
  };
  for (const auto& c : cases) {
    std::int64_t v = -1;
    EXPECT_EQ(rec::forms::read_int(c.field, v), c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(v, c.want) << c.field;
    }
  }
}

}  // namespace
