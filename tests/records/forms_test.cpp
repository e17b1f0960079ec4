// Output number forms: integers, fixed and exponent forms, texts and the
// free-form console fields, field by field.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "records/records.h"
#include "tests/support/child.h"

namespace {

struct ECase {
  double v;
  int w, d;
  char letter;
  const char* want;
};

// Expected fields worked out by hand from the exact binary values.
TEST(NumberForms, ExponentForm) {
  const ECase cases[] = {
      {0.0, 10, 3, 'E', " 0.000E+00"},
      {-0.0, 10, 3, 'E', " 0.000E+00"},  // zero carries no sign
      {0.0, 25, 18, 'D', " 0.000000000000000000D+00"},
      {1234.5, 10, 3, 'E', " 0.123E+04"},
      {-1234.5, 10, 3, 'E', "-0.123E+04"},  // all ten columns, the 0 included
      {-1234.5, 10, 4, 'E', "-.1234E+04"},  // no room for the 0; 1234.5 is an exact tie: to even
      {1234.6, 10, 4, 'E', "0.1235E+04"},
      {-0.5, 10, 4, 'E', "-.5000E+00"},
      {0.5, 10, 4, 'E', "0.5000E+00"},
      {1e-120, 10, 3, 'E', " 0.100-119"},  // three-digit exponent: no letter
      {1.0e-200, 11, 4, 'E', " 0.1000-199"},
      {1e98, 10, 3, 'E', " 0.100E+99"},
      {1e99, 10, 3, 'E', " 0.100+100"},
      {-1e-100, 10, 3, 'E', "-0.100E-99"},
      {1e-101, 10, 3, 'E', " 0.100-100"},
      {1.7976931348623157e308, 10, 3, 'E', " 0.180+309"},
      {9.9996, 10, 3, 'E', " 0.100E+02"},  // rounding carries into the exponent
      {0.99996, 10, 4, 'E', "0.1000E+01"},
      {1.0, 10, 3, 'D', " 0.100D+01"},
      {-2.5e-7, 11, 4, 'E', "-0.2500E-06"},
      {123456789.0, 15, 8, 'E', " 0.12345679E+09"},
      {-1234.5, 9, 4, 'E', "*********"},  // sign, point, 4 digits, exponent: 10 > 9
      {1.0, 6, 3, 'E', "******"},
      {1.0, 8, 3, 'E', ".100E+01"},
      // Exact binary values (0.1 = 3602879701896397 / 2^55, 1/3 =
      // 6004799503160661 / 2^54), correctly rounded, not zero-filled after 17 digits.
      {0.1, 80, 73, 'E',
       " 0.1000000000000000055511151231257827021181583404541015625000000000000000000E+00"},
      {1.0 / 3.0, 25, 18, 'D', " 0.333333333333333315D+00"},
      {0.1, 25, 18, 'D', " 0.100000000000000006D+00"},
      // The smallest denormal, 2^-1074 = 4.9406564584124654e-324 (written outside
      // the run's floating-point mode, where it is not zero).
      {std::bit_cast<double>(std::uint64_t{1}), 10, 3, 'E', " 0.494-323"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rec::format_e(c.v, c.w, c.d, c.letter), c.want) << c.v << " E" << c.w << "." << c.d;
}

struct FCase {
  double v;
  int w, d;
  const char* want;
};

TEST(NumberForms, FixedForm) {
  const FCase cases[] = {
      {12.0, 6, 0, "   12."},  // d = 0: the point ends the number
      {0.0, 6, 0, "    0."},
      {0.3, 6, 0, "    0."},
      {0.7, 6, 0, "    1."},
      {99999.4, 6, 0, "99999."},
      {1e6, 6, 0, "******"},
      {999999.6, 7, 0, "*******"},  // rounds to 1000000.
      {0.5, 5, 3, "0.500"},
      {0.5, 4, 3, ".500"},  // no room for the 0
      {-0.5, 6, 3, "-0.500"},
      {-0.5, 5, 3, "-.500"},
      {-0.5, 4, 3, "****"},
      {0.0, 7, 3, "  0.000"},
      {-0.0, 7, 3, "  0.000"},
      {-0.0004, 7, 3, " -0.000"},  // a negative value keeps its sign when it rounds to zero
      {0.125, 5, 2, " 0.12"},      // exact tie: to even
      {123.456, 12, 2, "      123.46"},
      {-1234567.891, 17, 8, "-1234567.89100000"},
      {1e20, 17, 8, "*****************"},
      {9.9996, 5, 3, "*****"},  // rounds to 10.000
      {3.14159265, 7, 3, "  3.142"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rec::format_f(c.v, c.w, c.d), c.want) << c.v << " F" << c.w << "." << c.d;
}

TEST(NumberForms, IntegerForm) {
  struct {
    long v;
    int w;
    const char* want;
  } cases[] = {
      {123456, 5, "*****"}, {-1, 2, "-1"},     {-10, 2, "**"},      {0, 3, "  0"},
      {99999, 5, "99999"},  {-9999, 5, "-9999"}, {-99999, 5, "*****"}, {2147483647, 10, "2147483647"},
      {7, 1, "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(rec::format_i(c.v, c.w), c.want) << c.v << " I" << c.w;
}

TEST(NumberForms, NonFiniteValuesAreNamed) {
  EXPECT_EQ(rec::format_e(std::nan(""), 10, 3), "       NaN");
  EXPECT_EQ(rec::format_f(-INFINITY, 6, 1), "  -Inf");
  EXPECT_EQ(rec::format_f(INFINITY, 2, 1), "**");
}

// Whether a value written in a field reads back from it: the test the input
// dialog applies to every answer it writes into the run input file.
TEST(NumberForms, ValuesThatAFieldHolds) {
  struct {
    long v;
    int w;
    bool fits;
  } ints[] = {{99, 2, true}, {-9, 2, true}, {-10, 2, false}, {100, 2, false}, {99999, 5, true},
              {-9999, 5, true}, {-10000, 5, false}, {2147483647, 10, true}, {-999999999, 10, true},
              {-2147483648L, 10, false}};
  for (const auto& c : ints) EXPECT_EQ(rec::fits_i(c.v, c.w), c.fits) << c.v << " I" << c.w;
  struct {
    double v;
    int w, d;
    bool fits;
  } reals[] = {
      {0.0, 10, 3, true},       {-1.5e-300, 10, 3, true},  {1.794e308, 10, 3, true},  // rounds to 0.179+309
      {1.796e308, 10, 3, false},  // rounds to 0.180+309, beyond the largest real
      {-1.796e308, 10, 3, false}, {1.797693134e308, 17, 10, true},
      {DBL_MAX, 17, 10, false},  // 0.1797693135+309
      {INFINITY, 10, 3, false},   {std::nan(""), 17, 10, false},
  };
  for (const auto& c : reals) EXPECT_EQ(rec::fits_e(c.v, c.w, c.d), c.fits) << c.v << " E" << c.w << "." << c.d;
}

// The digits must be those of the exact stored value, as glibc's printf
// computes them (an independent arbitrary-precision conversion), for
// values over the whole exponent range and the widths the files use.
TEST(NumberForms, DigitsAgreeWithPrintfOverTheExponentRange) {
  std::mt19937_64 gen(20240611);
  std::uniform_int_distribution<std::uint64_t> bits;
  const struct {
    int w, d;
  } forms[] = {{15, 8}, {25, 18}, {80, 73}, {10, 3}, {21, 14}};
  int checked = 0;
  for (int i = 0; i < 4000; ++i) {
    double v = std::bit_cast<double>(bits(gen));
    if (!std::isfinite(v) || v == 0) continue;
    for (auto f : forms) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "%.*e", f.d - 1, std::fabs(v));
      // d.ddd...e+XX -> .dddd and exponent + 1
      std::string s(buf);
      std::size_t e = s.find('e');
      std::string digits = s.substr(0, 1) + (f.d > 1 ? s.substr(2, e - 2) : "");
      int x = std::stoi(s.substr(e + 1)) + 1;
      std::string got = rec::format_e(v, f.w, f.d);
      std::size_t point = got.find('.');
      ASSERT_NE(point, std::string::npos) << got;
      EXPECT_EQ(got.substr(point + 1, f.d), digits) << v;
      std::string ex = got.substr(point + 1 + f.d);
      int gx = std::stoi(ex[0] == 'E' ? ex.substr(1) : ex);
      EXPECT_EQ(gx, x) << v << " " << got;
      ++checked;
    }
    if (std::fabs(v) < 1e9) {
      char buf[400];
      std::snprintf(buf, sizeof buf, "%.8f", v);
      std::string want(buf);
      if (want.size() > 17 && want.rfind("0.", 0) == 0) want.erase(0, 1);
      if (want.size() > 17 && want.rfind("-0.", 0) == 0) want.erase(1, 1);
      want.insert(0, want.size() < 17 ? 17 - want.size() : 0, ' ');
      if (want.size() > 17) want = std::string(17, '*');
      EXPECT_EQ(rec::format_f(v, 17, 8), want) << v;
    }
  }
  EXPECT_GT(checked, 10000);
}

TEST(NumberForms, FreeFormFields) {
  // Printed through a free-form console line into a file, field by field.
  const struct {
    double v;
    const char* want;
  } cases[] = {
      {1.0, "   1.00000000000000     "},
      {0.1, "  0.100000000000000     "},
      {-0.5, " -0.500000000000000     "},
      {0.0, "   0.00000000000000     "},
      {0.05, "  5.000000000000000E-002"},
      {1e15, "  1.000000000000000E+015"},
      {999999999999999.0, "   999999999999999.     "},
      {1e14, "   100000000000000.     "},
      {0.09999999999999999, "  0.100000000000000     "},  // rounds to 0.1 at 15 digits
      {123456789.123, "   123456789.123000     "},
      {-1e-300, " -1.000000000000000E-300"},
      {6.02214076e23, "  6.022140760000000E+023"},
  };
  for (const auto& c : cases) {
    rec::open(21, "free.txt", rec::Status::Unknown);
    rec::write_free(21, c.v);
    rec::close(21);
    EXPECT_EQ(vsktest::slurp("free.txt"), std::string(c.want) + "\n") << c.v;
  }
}

}  // namespace
