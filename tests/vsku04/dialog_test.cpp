// The input dialog as a program: a whole scripted dialog against files
// checked by hand, the variations of the answers and what they write, and
// the early ends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/vsku04/answers.h"
#include "tests/vsku04/support.h"

namespace dlgtest {
namespace {

using Lines = std::vector<std::string>;

class Dialog : public DialogTest {};

// Two species (BF2 with a fluorine mass and lambda of its own, Cel values),
// an SiO2 layer and an Si3N4 layer, 77 K, damage model 3, splitting on.
// golden/TST1.DAT was checked record by record against the dialog's run
// input file description (values, layouts, order of the layer records).
TEST_F(Dialog, GoldenCaseWritesTheControlFileAndTheRunInputFile) {
  auto r = dialog(golden_answers());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string in = read_file("TST1.IN"), dat = read_file("TST1.DAT");
  const std::string want_in = read_file(source("tests/vsku04/golden/TST1.IN"));
  const std::string want_dat = read_file(source("tests/vsku04/golden/TST1.DAT"));
  const std::string want_console = read_file(source("tests/vsku04/golden/bf2.console"));
  EXPECT_EQ(in, "    7TST1.DAT      \n");
  EXPECT_EQ(in, want_in) << diff(want_in, in);
  EXPECT_EQ(dat, want_dat) << diff(want_dat, dat);
  EXPECT_EQ(r.out, want_console) << diff(want_console, r.out);
}

// Answers typed with CR LF line ends: the same files and console as with LF
// alone; the texts read with (A4) and (A14), the stem and the predamage file
// name, carry no carriage return into the file names.
TEST_F(Dialog, CrLfAnswersGiveTheSameFiles) {
  auto dos = [](const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
  };
  auto r = dialog(dos(golden_answers()));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file("TST1.IN"), read_file(source("tests/vsku04/golden/TST1.IN")));
  const std::string want_dat = read_file(source("tests/vsku04/golden/TST1.DAT")), dat = read_file("TST1.DAT");
  EXPECT_EQ(dat, want_dat) << diff(want_dat, dat);
  const std::string want_console = read_file(source("tests/vsku04/golden/bf2.console"));
  EXPECT_EQ(r.out, want_console) << diff(want_console, r.out);

  // A stem and a short predamage name, each ended right after its
  // characters: the carriage return after the stem is no fifth character.
  std::string answers = edited({{kStem, {"ABCD"}}, {kPredamage, {"2", "PRED.PRO"}}});
  r = dialog(dos(answers));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file("ABCD.IN"), "    7ABCD.DAT      \n");
  EXPECT_EQ(line(read_file("ABCD.DAT"), 109), "    0                1PRED.PRO      ");
}

// Older, longer control and run input files of the same stem are written
// over from their start: nothing of their old content stays behind the new
// last line.
TEST_F(Dialog, RewritesOlderFilesOfTheSameStem) {
  vsktest::spit("TST1.IN", std::string(300, 'x') + "\n" + std::string(40, 'y') + "\n");
  std::string old_dat;
  for (int i = 0; i < 200; ++i) old_dat += std::string(60, 'z') + "\n";
  vsktest::spit("TST1.DAT", old_dat);
  auto r = dialog(golden_answers());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file("TST1.IN"), read_file(source("tests/vsku04/golden/TST1.IN")));
  const std::string want = read_file(source("tests/vsku04/golden/TST1.DAT")), dat = read_file("TST1.DAT");
  EXPECT_EQ(dat, want) << diff(want, dat);
}

// Answers changed from the golden case, and the records they change.
struct Variation {
  const char* name;
  std::map<int, Lines> edits;                // answer index -> the lines in its place
  std::vector<std::pair<int, std::string>> lines;  // run input file line -> its text
  std::vector<std::string> shown;            // console texts that must appear
  std::vector<std::string> not_shown;        // console texts that must not
  bool rest_as_golden = true;                // all other lines as in the golden case
};

TEST_F(Dialog, VariationsWriteTheirRecords) {
  const Variation cases[] = {
      {"splitting answer 1: off, no ISIGDEPTH question", {{kSplitting, {"1"}}, {kIsigdepth, {}}},
       {{110, "    0    0    0    0"}}, {}, {"ISIGDEPTH"}},
      {"splitting answer 3: ispl 2 (no splitting in the run), no ISIGDEPTH", {{kSplitting, {"3"}}, {kIsigdepth, {}}},
       {{110, "    0    2    0    0"}}, {}, {"ISIGDEPTH"}},
      {"no damage accumulation: the width question follows",
       {{kDamage, {"1"}}, {kModel, {}}, {kCacc, {}}, {kCcrit, {}}, {kSites, {}}, {kDose, {}}, {kPredamage, {}}},
       {{11, " 0.000E+00      5000    0    0    0"}, {12, "   -1 0.000E+00 0.000E+00"}},
       {"(phenomenological models)? (no 1, yes 2)\n   Width of the intervals"}, {"Model number", "Dose"}},
      {"model 4 asks cacc only", {{kModel, {"4"}}, {kCcrit, {}}, {kSites, {}}},
       {{11, " 0.100E+15      5000    1    2    0"}, {12, "    4 0.500E+00 0.000E+00"}}, {},
       {"ccrit", "Tetrahedral"}},
      {"model 1 asks cacc and the sites; sites answer 3 is stored", {{kModel, {"1"}}, {kCcrit, {}}, {kSites, {"3"}}},
       {{11, " 0.100E+15      5000    1    2    3"}, {12, "    1 0.500E+00 0.000E+00"}}, {"Tetrahedral"},
       {"ccrit"}},
      {"model 6 asks cacc and ccrit", {{kModel, {"6"}}, {kSites, {}}},
       {{11, " 0.100E+15      5000    1    2    0"}, {12, "    6 0.500E+00 0.200E+00"}}, {"ccrit"},
       {"Tetrahedral"}},
      {"tetrahedral sites store 0", {{kSites, {"1"}}}, {{11, " 0.100E+15      5000    1    2    0"}}, {}, {}},
      {"predamage answer 0 counts as yes", {{kPredamage, {"0", "PRED.PRO      and the rest of the line"}}},
       {{109, "    0                1PRED.PRO      "}}, {"in the zelkon-procedure."}, {}},
      {"mass answer 0 asks the mass number", {{kMass1, {"0", "10"}}}, {{5, "    1 0.500E+01 0.100E+02"}}, {}, {}},
      {"an atomic number typed a little below 5 finds boron", {{kZ1, {"4.9996"}}},
       {{5, "    1 0.500E+01 0.110E+02"}, {8, " 0.101E+01 0.100E+01 0.100E+01"}}, {}, {}},
      {"atomic ion: one species, one atom, no count and no stoichiometric question",
       {{kIonKind, {"1"}}, {kSpecies, {}}, {kNat1, {}}, {kZ2, {}}, {kMass2, {}}, {kMassNumber2, {}}, {kNat2, {}},
        {kLambda2, {}}, {kClambda2, {}}, {kCel2, {}}, {kCel110, {}}, {kCel, {}}},
       {{4, "    1 0.3000000000E+05 0.0000000000E+00"}, {5, "    1 0.500E+01 0.110E+02"}, {6, "TST1.1D1" + std::string(34, ' ')}},
       {}, {"Number species", "stoichiometric", "Species No."}, false},
      {"molecular ion of one species: stoichiometric question, no species line",
       {{kSpecies, {"1"}}, {kNat1, {"3"}}, {kZ2, {}}, {kMass2, {}}, {kMassNumber2, {}}, {kNat2, {}}, {kLambda2, {}},
        {kClambda2, {}}, {kCel2, {}}, {kCel110, {}}, {kCel, {}}},
       {{4, "    1 0.3000000000E+05 0.0000000000E+00"}, {5, "    3 0.500E+01 0.110E+02"}}, {"stoichiometric"},
       {"Species No."}, false},
      {"Cel answer 5 asks both", {{kCel2, {"5"}}}, {{10, " 0.900E+00 0.150E+01 0.800E+00"}}, {}, {}},
      {"no layers: record 31 follows record 24",
       {{kLayers, {"0"}}, {kThick1, {}}, {kRho1, {}}, {kKind1, {}}, {kThick2, {}}, {kRho2, {}}, {kKind2, {}},
        {kComponents, {}}, {kTl1, {}}, {kZl1, {}}, {kTl2, {}}, {kZl2, {}}},
       {{27, "    0"}, {28, "+9.74110e-01"}, {29, " 0.10000E+01"}, {30, "+2.07200e+00"}, {44, "    1    1    0  200"}},
       {}, {"Layer    1"}, false},
      {"layers of 60000 and 40000 Angstrom: exactly 100000 passes", {{kThick1, {"60000"}}, {kThick2, {"40000"}}},
       {{28, " 0.600E+05    2 0.220E+01"}, {61, " 0.400E+05    2 0.310E+01"}}, {}, {"Wrong input !"}},
      {"a layer of one component: tl 1, no stoichiometric question",
       {{kComponents, {"1"}}, {kTl1, {}}, {kZl1, {"13"}}, {kTl2, {}}, {kZl2, {}}},
       {{61, " 0.123E+04    1 0.310E+01"}, {64, " 0.100E+01 0.130E+02 0.270E+02"}, {65, " 0.90519E+00"},
        {66, " 0.00000E+00"}, {67, " 0.39001E-01"}, {74, " 0.47484E-01"}},
       {"     Component No. 1\n     Atomic Number?"}, {"Component No. 2"}, false},
      {"germanium with the 1989 coefficients (and the 1989 file for the layers)",
       {{kSubstrate, {"2"}}, {kZbl, {"2"}}},
       {{22, "    4+2.829e+00"},
        {23, " 0.532E+01 0.100E+11"},
        {24, " 0.320E+02 0.726E+02 0.100E+01 0.100E+01 0.000E+00 0.770E+02 0.374E+03"},
        {34, " 0.21781E+01"},  // silicon of the SiO2 layer: 1989 values
        {49, " 0.75253E+00"},  // oxygen: the 1985 values in both files
        {94, "+9.50000e-01"},
        {96, "+3.69319e+00"}, {97, "+4.48130e-03"}, {98, "+8.60801e+00"}, {99, "+2.76380e-01"},
        {100, "+2.98266e+03"}, {101, "+9.27600e-01"}, {102, "+3.16657e+03"}, {103, "+3.08738e-02"},
        {104, "+1.00000e+00"}, {105, "+0.00000e+00"}},
       {}, {}, false},
      {"diamond with the 1985 coefficients", {{kSubstrate, {"3"}}},
       {{22, "    4+1.784e+00"},
        {24, " 0.600E+01 0.120E+02 0.100E+01 0.100E+01 0.000E+00 0.770E+02 0.186E+04"},
        {94, "+1.00000e+00"}, {96, "+3.25790e+00"}, {103, "+1.82370e-02"}},
       {}, {}, false},
      {"orientation -1 2 0 passes", {{kOrientation, {"-1 2 0"}}}, {{108, " 0.280E+01 0.280E+01-1 2 0"}}, {},
       {"Wrong input !"}},
      {"the second number on an answer line is ignored", {{kEnergy, {"30 40"}}, {kTilt, {"7,8"}}},
       {{4, "    2 0.3000000000E+05 0.0000000000E+00"}, {15, " 0.700E+01 0.220E+02 0.000E+00"}}, {},
       {"Wrong input !"}},
  };
  const std::string golden_dat = read_file(source("tests/vsku04/golden/TST1.DAT"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = dialog(edited(c.edits));
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const std::string dat = read_file("TST1.DAT");
    for (const auto& [n, text] : c.lines) EXPECT_EQ(line(dat, n), text) << "line " << n;
    for (const auto& s : c.shown) EXPECT_NE(r.out.find(s), std::string::npos) << s;
    for (const auto& s : c.not_shown) EXPECT_EQ(r.out.find(s), std::string::npos) << s;
    if (c.rest_as_golden) {  // every other line as in the golden case
      auto g = lines_of(golden_dat), a = lines_of(dat);
      ASSERT_EQ(a.size(), g.size());
      for (std::size_t i = 0; i < g.size(); ++i) {
        bool listed = false;
        for (const auto& l : c.lines) listed = listed || l.first == static_cast<int>(i + 1);
        if (!listed) {
          EXPECT_EQ(a[i], g[i]) << "line " << i + 1;
        }
      }
    }
  }
}

// The stem is the four characters of its answer, alone on the line or
// followed by a blank or tab and a comment; every name is built from them.
// (Answers of other lengths are asked again, tests/vsku04/bounds_test.cpp.)
TEST_F(Dialog, StemIsTakenAsItsFourCharactersStand) {
  for (const char* answer : {"WXYZ", "WXYZ the stem", "WXYZ\tthe stem"}) {
    SCOPED_TRACE(answer);
    fs::remove("WXYZ.IN");
    fs::remove("WXYZ.DAT");
    auto r = dialog(edited({{kStem, {answer}}}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file("WXYZ.IN"), "    7WXYZ.DAT      \n");
    const std::string dat = read_file("WXYZ.DAT");
    EXPECT_EQ(line(dat, 2), "WXYZ.OUT      ");
    EXPECT_EQ(line(dat, 3), "   14WXYZ.ST           1    0   10");
    EXPECT_EQ(line(dat, 7), "WXYZ.1D1" + std::string(34, ' '));
    EXPECT_EQ(line(dat, 9), "WXYZ.1D2" + std::string(34, ' '));
    EXPECT_NE(r.out.find("\n          writing to input file     WXYZ.DAT    \n"), std::string::npos);
  }
}

// The end of standard input ends the program with the end-of-file error;
// the control file stays, no run input file is written and an older one is
// left as it was.
TEST_F(Dialog, EndOfInputEndsWithoutRunInputFile) {
  const std::string eof = "end-of-file during read, unit 5, file stdin";
  auto all = lines_of(golden_answers());
  {
    auto r = dialog(joined({all[kStem], all[kSubstrate]}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(eof), std::string::npos) << r.err;
    EXPECT_EQ(read_file("TST1.IN"), "    7TST1.DAT      \n");
    EXPECT_FALSE(fs::exists("TST1.DAT"));
    // The energy prompt was the last line written.
    EXPECT_NE(r.out.find("   Ion\n     Energy in keV?\n"), std::string::npos);
  }
  vsktest::spit("TST1.DAT", "an older run input file\n");
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{20}, all.size() - 1}) {
    SCOPED_TRACE(n);
    auto r = dialog(joined(Lines(all.begin(), all.begin() + static_cast<long>(n))));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(eof), std::string::npos) << r.err;
    EXPECT_EQ(read_file("TST1.DAT"), "an older run input file\n");
  }
  {
    // The predamage file name and the stem are texts: the end of input there too.
    auto r = dialog(joined(Lines(all.begin(), all.begin() + kPredamage)) + "2\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(eof), std::string::npos) << r.err;
  }
}

// (Atomic numbers without an element record and table answers other than 1
// and 2 are asked again, tests/vsku04/bounds_test.cpp.)
TEST_F(Dialog, MissingCoefficientFileOrElementEndsTheProgram) {
  const std::string whole = read_file("scoef1.dat");
  const struct {
    const char* name;
    std::string scoef1;  // the file scoef1.dat of the folder (none when empty)
    const char* message;
  } cases[] = {
      {"no scoef1.dat", "", "file not found, unit 20, file scoef1.dat"},
      // Records 1..8: the ion (boron, record 5) is there, fluorine (9) is not.
      {"scoef1.dat without the record of fluorine", whole.substr(0, 8 * 81),
       "attempt to access non-existent record, unit 20, file scoef1.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("TST1.DAT");
    fs::remove("scoef1.dat");
    if (!c.scoef1.empty()) vsktest::spit("scoef1.dat", c.scoef1);
    auto r = dialog(golden_answers());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    EXPECT_EQ(read_file("TST1.IN"), "    7TST1.DAT      \n");
    EXPECT_FALSE(fs::exists("TST1.DAT"));
  }
}

}  // namespace
}  // namespace dlgtest
