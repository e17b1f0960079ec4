// The profile converter run as a program: its dialog and console lines byte
// for byte, the converted profile file of each option with its floors, and
// the fatal stops (message on the console, failure status).
#include <gtest/gtest.h>

#include <string>

#include "records/fpmode.h"
#include "records/records.h"
#include "tests/zelkon/convert.h"

namespace {

using Zelkon = zktest::InOwnFolder;

using zktest::convert;
using zktest::values;

// The questions as the converter prints them (20, 24 and 10 leading blanks).
using zktest::kAskNames;
const std::string kAskOption =
    "                        options:\n"
    "                        iopt\n"
    "                        1        range profile\n"
    "                        2        nuclear energy deposition\n"
    "                        3        electronic energy deposition\n"
    "                        4        damage concentration (only valid in c-Si)\n"
    "                        5        damage probability (only valid in c-Si)\n"
    "          iopt?\n";
const std::string kAskYield = "          backscattering yield (see file \"name.OUT\")?\n";
const std::string kAskDensity =
    "          atomic density of the single-crystalline substrate\n"
    "          in Angstroem**-3 (see ARHO in \"name.OUT\")?\n";
const std::string kAskDose = "          dose (cm**(-2)?\n";

// Console lines around the two files; names fill 14 columns.
std::string file_lines(const std::string& in, const std::string& out) {
  auto pad = [](std::string s) { return s.append(14 - s.size(), ' '); };
  return "          reading from input file     " + pad(in) + "\n" +  //
         "          input file   " + pad(in) + "   closed\n" +        //
         "          writing to output file     " + pad(out) + "\n" +  //
         "          output file   " + pad(out) + "   closed\n";
}

// Damage run, two intervals of 50 Angstrom; vacancies 0.002 and 0 (the
// second interval is empty and takes the floor).
const char* kTwoIntervals =
    "    1    2 0.500E+02\n"
    " 0.600E+00  0.100E+03  0.200E+03  0.200E-02  0.100E-02  0.000E+00  0.000E+00\n"
    " 0.400E+00  0.100E+02  0.300E+02  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n";

TEST_F(Zelkon, DamageConcentrationOfTwoIntervals) {
  // Y = 0.01, dose 1e15: D = 1e23, Dn = 9.9e22; 0.002 x Dn = 1.98e20, and the
  // empty interval's floor colmin(4) x Dn is the same value.
  auto c = convert(kTwoIntervals, "4\n0.01\n1e15\n");
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(c.out, kAskNames + kAskOption + kAskYield + kAskDose + file_lines("p.1D1", "out.dat"));
  EXPECT_EQ(c.result,
            " 0.0000E+00  0.1980E+21\n"
            " 0.5000E+01  0.1980E+21\n"
            " 0.5000E+01  0.1980E+21\n"
            " 0.1000E+02  0.1980E+21\n");
}

TEST_F(Zelkon, DamageProbabilityOfTwoIntervals) {
  // As above, divided by N = 0.04994 x 1e24 = 4.994e22 per cm^3:
  // 1.98e20 / 4.994e22 = 3.9648e-3. Only option 5 asks for the density.
  auto c = convert(kTwoIntervals, "5\n0.01\n0.04994\n1e15\n");
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.err, "");
  EXPECT_EQ(c.out, kAskNames + kAskOption + kAskYield + kAskDensity + kAskDose +
                       file_lines("p.1D1", "out.dat"));
  EXPECT_EQ(c.result,
            " 0.0000E+00  0.3965E-02\n"
            " 0.5000E+01  0.3965E-02\n"
            " 0.5000E+01  0.3965E-02\n"
            " 0.1000E+02  0.3965E-02\n");
}

// Damage run, three intervals of 20 Angstrom (2 nm): interval 2 empty, the
// nuclear deposition column empty throughout, and (unlike any file of the
// simulator) values in the two momentum columns.
const char* kDamage =
    "    1    3 0.200E+02\n"
    " 0.200E+00  0.000E+00  0.300E+01  0.400E-01  0.100E-01  0.500E+00  0.000E+00\n"
    " 0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n"
    " 0.100E+00  0.000E+00  0.600E+01  0.200E-01  0.200E-01  0.000E+00  0.700E+00\n";
// The same stopped ions from a run without damage.
const char* kNoDamage =
    "    0    3 0.200E+02\n"
    " 0.200E+00\n"
    " 0.000E+00\n"
    " 0.100E+00\n";

TEST_F(Zelkon, OptionsAndFloors) {
  // Y = 0.5 and dose 1e15: D = 1e23, Dn = 5e22; N = 0.05 gives 5e22 per cm^3,
  // so option 5 gives the vacancy column itself. The floors of options 1
  // and 3 take D (twice the value of a non-empty interval with the same
  // column value), those of 2, 4 and 5 take Dn; a column without any
  // non-zero value has the floor 0.
  const struct {
    const char* profile;
    const char* answers;
    const char* values;  // F(1), F(1), F(2), F(2), F(3), F(3)
  } cases[] = {
      {kDamage, "1\n0.5\n1e15\n",  // 0.2 Dn, floor 0.1 D, 0.1 Dn
       " 0.1000E+23| 0.1000E+23| 0.1000E+23| 0.1000E+23| 0.5000E+22| 0.5000E+22|"},
      {kDamage, "2\n0.5\n1e15\n",  // empty column: floor 0, not 1e6 x Dn
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kDamage, "3\n0.5\n1e15\n",  // 3 Dn, floor 3 D, 6 Dn
       " 0.1500E+24| 0.1500E+24| 0.3000E+24| 0.3000E+24| 0.3000E+24| 0.3000E+24|"},
      {kDamage, "4\n0.5\n1e15\n",  // 0.04 Dn, floor 0.02 Dn, 0.02 Dn
       " 0.2000E+22| 0.2000E+22| 0.1000E+22| 0.1000E+22| 0.1000E+22| 0.1000E+22|"},
      {kDamage, "5\n0.5\n0.05\n1e15\n",
       " 0.4000E-01| 0.4000E-01| 0.2000E-01| 0.2000E-01| 0.2000E-01| 0.2000E-01|"},
      {kDamage, "6\n0.5\n1e15\n",  // momentum column 6 x D, floor 0
       " 0.5000E+23| 0.5000E+23| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kDamage, "7\n0.5\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.7000E+23| 0.7000E+23|"},
      {kDamage, "0\n0.5\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kDamage, "8\n0.5\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kDamage, "-1\n0.5\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kNoDamage, "1\n0.5\n1e15\n",
       " 0.1000E+23| 0.1000E+23| 0.1000E+23| 0.1000E+23| 0.5000E+22| 0.5000E+22|"},
      {kNoDamage, "2\n0.5\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kNoDamage, "3\n0.5\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kNoDamage, "4\n0.5\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kNoDamage, "5\n0.5\n0.05\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      {kNoDamage, "6\n0.5\n1e15\n",
       " 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00| 0.0000E+00|"},
      // Non-zero values all above 1e6: the floor is the true minimum 2e6 x D,
      // not capped at 1e6 x D.
      {"    0    3 0.200E+02\n 0.200E+07\n 0.000E+00\n 0.300E+07\n", "1\n0\n1e15\n",
       " 0.2000E+30| 0.2000E+30| 0.2000E+30| 0.2000E+30| 0.3000E+30| 0.3000E+30|"},
  };
  for (const auto& c : cases) {
    auto r = convert(c.profile, c.answers);
    SCOPED_TRACE(std::string(c.profile).substr(0, 20) + " answers " + c.answers);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(values(r.result), c.values);
    // Depth in nm: 0, 2, 2, 4, 4, 6 in columns 1-11, a blank, the value in 13-23.
    EXPECT_EQ(r.result.substr(0, 24), " 0.0000E+00 " + std::string(c.values).substr(0, 11) + "\n");
    EXPECT_EQ(r.result.size(), 6u * 24u);
    EXPECT_EQ(r.result.substr(24 * 5, 12), " 0.6000E+01 ");
  }
}

TEST_F(Zelkon, FullDepthTableOf400Intervals) {
  // 400 intervals of 25 Angstrom: 800 lines, the last depth 1000 nm.
  std::string profile = "    0  400 0.250E+02\n";
  for (int i = 1; i <= 400; ++i) profile += i == 400 ? " 0.100E-01\n" : " 0.000E+00\n";
  auto r = convert(profile.c_str(), "1\n0\n1e14\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.result.size(), 800u * 24u);
  EXPECT_EQ(r.result.substr(24 * 798), " 0.9975E+03  0.1000E+21\n 0.1000E+04  0.1000E+21\n");
}

TEST_F(Zelkon, RunsWithFlushToZero) {
  // 1e-290 ions per Angstrom times D = 1e-22 is 1e-312, a denormal: flushed
  // to zero as in the simulator, it and its floor give 0, not 0.1000-311.
  auto r = convert("    0    1 0.100E+02\n 0.100-289\n", "1\n0\n1e-30\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.result, " 0.0000E+00  0.0000E+00\n 0.1000E+01  0.0000E+00\n");
}

// Every product that falls below 2^-1022 is zero before it goes on, as the
// flushing processors' arithmetic makes it: the part of the dose that stays
// (a yield just below 1), a damage product before the division by a small
// density, and the interval width in nm.
TEST_F(Zelkon, ResultsBelowTheSmallestNormalAreZeroBeforeTheyGoOn) {
  const struct {
    const char* what;
    const char* profile;
    const char* answers;
    const char* result;
  } cases[] = {
      // d = 1e-292, d x (1 - Y) = 1.1e-308 is 0, so 1e300 ions take the floor
      // 1e300 x d = 1e8 (not 1e300 x 1.1e-308 = 1.1e-8).
      {"retained dose", "    0    1 0.100E+02\n 0.100+301\n", "1\n0.9999999999999999\n1e-300\n",
       " 0.0000E+00  0.1000E+09\n 0.1000E+01  0.1000E+09\n"},
      // 1e-290 vacancies x 1e-22 is 0 before the division by 1e-6 per cm^3
      // (not 1e-306).
      {"damage probability", "    1    1 0.100E+02\n"
       " 0.100E+01  0.000E+00  0.000E+00  0.100-289  0.000E+00  0.000E+00  0.000E+00\n",
       "5\n0\n1e-30\n1e-30\n", " 0.0000E+00  0.0000E+00\n 0.1000E+01  0.0000E+00\n"},
      // An interval of 1e-307 Angstrom is 0 nm (not 1e-308).
      {"interval width", "    0    1 0.100-306\n 0.100E+00\n", "1\n0\n1e15\n",
       " 0.0000E+00  0.1000E+23\n 0.0000E+00  0.1000E+23\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = convert(c.profile, c.answers);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.result, c.result);
  }
}

TEST_F(Zelkon, WritesOverAnExistingOutputFile) {
  vsktest::spit("out.dat", std::string(5000, 'x') + "\n");
  vsktest::spit("p.1D1", kTwoIntervals);
  auto r = vsktest::run_program(ZELKON_PROGRAM, "p.1D1\nout.dat\n4\n0.01\n1e15\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(vsktest::slurp("out.dat"),
            " 0.0000E+00  0.1980E+21\n"
            " 0.5000E+01  0.1980E+21\n"
            " 0.5000E+01  0.1980E+21\n"
            " 0.1000E+02  0.1980E+21\n");
}

// Answers and a profile file with CR LF line ends: the names carry no
// carriage return, and the result is that of the LF files.
TEST_F(Zelkon, CrLfAnswersAndProfileFile) {
  auto dos = [](const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
  };
  const auto lf = convert(kTwoIntervals, "5\n0.01\n0.04994\n1e15\n");
  ASSERT_EQ(lf.status, 0) << lf.err;
  std::remove("out.dat");
  vsktest::spit("p.1D1", dos(kTwoIntervals));
  auto r = vsktest::run_program(ZELKON_PROGRAM, dos("p.1D1\nout.dat\n5\n0.01\n0.04994\n1e15\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, lf.out);
  ASSERT_TRUE(zktest::exists("out.dat"));
  EXPECT_EQ(vsktest::slurp("out.dat"), lf.result);
}

TEST_F(Zelkon, FatalStops) {
  const std::string dialog4 = kAskNames + kAskOption + kAskYield + kAskDose;
  const std::string reading = "          reading from input file     p.1D1         \n";
  const struct {
    const char* what;
    const char* profile;  // null: no input file
    const char* stdin_text;
    std::string out;  // the console up to the stop
    const char* message;
  } cases[] = {
      {"missing input file, after all questions", nullptr, "none.1D1\nout.dat\n4\n0.01\n1e15\n", dialog4,
       "file not found, unit 10, file none.1D1\n"},
      {"name cut to 14 characters", nullptr, "abcdefghijklmnopq\nout.dat\n4\n0.01\n1e15\n", dialog4,
       "file not found, unit 10, file abcdefghijklmn\n"},
      {"empty standard input", kTwoIntervals, "", kAskNames.substr(0, kAskNames.find("                    output")),
       "end-of-file during read, unit 5, file stdin\n"},
      {"input ends before the yield", kTwoIntervals, "p.1D1\nout.dat\n4\n",
       kAskNames + kAskOption + kAskYield, "end-of-file during read, unit 5, file stdin\n"},
      {"option not a number", kTwoIntervals, "p.1D1\nout.dat\nx\n", kAskNames + kAskOption,
       "input conversion error, unit 5, file stdin, line 3, column 1: 'x'\n"},
      {"option not an integer", kTwoIntervals, "p.1D1\nout.dat\n1.5\n", kAskNames + kAskOption,
       "input conversion error, unit 5, file stdin, line 3, columns 1-3: '1.5'\n"},
      {"yield not a number", kTwoIntervals, "p.1D1\nout.dat\n4\nabc\n", kAskNames + kAskOption + kAskYield,
       "input conversion error, unit 5, file stdin, line 4, columns 1-3: 'abc'\n"},
      {"file shorter than its header", "    1    3 0.500E+02\n"
                                       " 0.600E+00  0.100E+03  0.200E+03  0.200E-02  0.100E-02  0.000E+00  0.000E+00\n"
                                       " 0.400E+00  0.100E+02  0.300E+02  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n",
       "p.1D1\nout.dat\n4\n0.01\n1e15\n", dialog4 + reading, "end-of-file during read, unit 10, file p.1D1\n"},
      {"malformed data field", "    0    2 0.500E+02\n 0.600E+00\n 0.4x0E+00\n", "p.1D1\nout.dat\n1\n0.01\n1e15\n",
       dialog4 + reading, "input conversion error, unit 10, file p.1D1, line 3, columns 1-10: ' 0.4x0E+00'\n"},
      {"more intervals than the table holds", "    0  401 0.500E+02\n", "p.1D1\nout.dat\n1\n0.01\n1e15\n",
       dialog4 + reading, "more than 400 depth intervals (401) in the profile file, unit 10, file p.1D1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("p.1D1");
    std::remove("out.dat");
    if (c.profile) vsktest::spit("p.1D1", c.profile);
    auto r = vsktest::run_program(ZELKON_PROGRAM, c.stdin_text);
    EXPECT_EQ(r.status, rec::kFailureStatus);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, c.out);
    EXPECT_FALSE(zktest::exists("out.dat"));
  }
}

// Option 5 divides by the atomic density: a density not above 0 (also one
// so small that it is 0 per cm^3 under denormals-are-zero) is refused at its
// answer, before the dose question, and no output file is written. The
// message shows the answer as read: a denormal one keeps its digits where
// the processor's mode makes it zero in arithmetic only, and is the zero of
// its sign where the reader flushes it (no such mode).
TEST_F(Zelkon, RefusesADamageProbabilityWithoutAPositiveDensity) {
  const struct {
    const char* answer;
    const char* shown;
  } cases[] = {{"0", "0"},
               {"-0.04994", "-0.04994"},
               {"1e-320", rec::kProcessorFlushes ? "9.99989e-321" : "0"},
               {"-1e-320", rec::kProcessorFlushes ? "-9.99989e-321" : "-0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    auto r = convert(kTwoIntervals, std::string("5\n0.01\n") + c.answer + "\n1e15\n");
    EXPECT_EQ(r.status, rec::kFailureStatus);
    EXPECT_EQ(r.err, std::string("atomic density = ") + c.shown +
                         " per cubic Angstrom is not above 0; the damage probability (option 5) divides by it\n");
    EXPECT_EQ(r.out, kAskNames + kAskOption + kAskYield + kAskDensity);
    EXPECT_FALSE(r.written);
  }
}

// A dose or a profile value so large that the converted value is beyond the
// range of the reals would write Inf, which no later run reads as its
// predamage file: refused before the output file is touched.
TEST_F(Zelkon, RefusesConvertedValuesBeyondTheReals) {
  vsktest::spit("out.dat", "an older file\n");
  const struct {
    const char* what;
    const char* profile;
    std::string answers;
    int interval, option;
  } cases[] = {
      {"dose 1e301 cm^-2 is 1e309 per Angstrom", kTwoIntervals, "4\n0.01\n1e301\n", 1, 4},
      {"a vacancy value of 1e300", "    1    2 0.500E+02\n"
                                   " 0.600E+00  0.100E+03  0.200E+03  0.200E-02  0.100E-02  0.000E+00  0.000E+00\n"
                                   " 0.400E+00  0.100E+02  0.300E+02  0.100+301  0.000E+00  0.000E+00  0.000E+00\n",
       "5\n0.01\n0.04994\n1e15\n", 2, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vsktest::spit("p.1D1", c.profile);
    auto r = vsktest::run_program(ZELKON_PROGRAM, "p.1D1\nout.dat\n" + c.answers);
    EXPECT_EQ(r.status, rec::kFailureStatus);
    EXPECT_EQ(r.err, "converted value of depth interval " + std::to_string(c.interval) + " is not finite (option " +
                         std::to_string(c.option) + "): the dose or the profile values are too large\n");
    EXPECT_EQ(r.out.find("writing to output file"), std::string::npos);
    EXPECT_EQ(vsktest::slurp("out.dat"), "an older file\n");
  }
  // An interval width near the largest real: the depths of 12 intervals
  // (12 x 1.79e307 nm) run beyond it.
  std::string wide = "    0   12 0.179+309\n";
  for (int i = 0; i < 12; ++i) wide += " 0.600E+00\n";
  vsktest::spit("p.1D1", wide);
  auto r = vsktest::run_program(ZELKON_PROGRAM, "p.1D1\nout.dat\n1\n0.01\n1e15\n");
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "depth of the profile's last interval is not finite (interval width 1.79e+308 Angstrom)\n");
  EXPECT_EQ(vsktest::slurp("out.dat"), "an older file\n");
}

// A damage run with a mode number above 9 writes a dechanneling line of one
// value after each data line.
TEST_F(Zelkon, RefusesAProfileWithDechannelingLines) {
  const char* profile =
      "    1    3 0.500E+02\n"
      " 0.600E+00  0.100E+03  0.200E+03  0.200E-02  0.100E-02  0.000E+00  0.000E+00\n"
      " 0.250E+00\n"
      " 0.400E+00  0.100E+02  0.300E+02  0.100E-02  0.000E+00  0.000E+00  0.000E+00\n"
      " 0.125E+00\n"
      " 0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n"
      " 0.000E+00\n";
  auto r = convert(profile, "4\n0.01\n1e15\n");
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err,
            "profile file with dechanneling lines (damage run with mode number above 9) cannot be "
            "converted, unit 10, file p.1D1\n");
  EXPECT_EQ(r.out, kAskNames + kAskOption + kAskYield + kAskDose +
                       "          reading from input file     p.1D1         \n");
  EXPECT_FALSE(r.written);

  // The same data without the dechanneling lines converts; so does a damage
  // file of one interval, whose dechanneling line follows the only data line
  // read and leaves the conversion right.
  auto plain = convert(
      "    1    3 0.500E+02\n"
      " 0.600E+00  0.100E+03  0.200E+03  0.200E-02  0.100E-02  0.000E+00  0.000E+00\n"
      " 0.400E+00  0.100E+02  0.300E+02  0.100E-02  0.000E+00  0.000E+00  0.000E+00\n"
      " 0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n",
      "4\n0.01\n1e15\n");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(values(plain.result), " 0.1980E+21| 0.1980E+21| 0.9900E+20| 0.9900E+20| 0.9900E+20| 0.9900E+20|");
  auto single = convert(
      "    1    1 0.500E+02\n"
      " 0.600E+00  0.100E+03  0.200E+03  0.200E-02  0.100E-02  0.000E+00  0.000E+00\n"
      " 0.250E+00\n",
      "4\n0.01\n1e15\n");
  EXPECT_EQ(single.status, 0) << single.err;
  EXPECT_EQ(single.result, " 0.0000E+00  0.1980E+21\n 0.5000E+01  0.1980E+21\n");
}

}  // namespace
