// Bad input is refused before the first history. Each case edits a
// fixture's run input file (or the rerun file of an earlier run), runs the
// simulator on it and checks the one-line message, the failure status, that
// no progress line reached the console (the console ends where the refusal
// stopped the run), and that the files an earlier run left (rerun file,
// report, data files) are as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "refusals.h"

namespace {

using namespace vsktest;

// A real in the fewest digits that give it back, as the rerun reader names
// the values it refuses.
std::string shortest(double v) {
  // The longest %.17g text of a finite double has 24 characters (sign, 17 digits, point and an
  // exponent such as e-308), so with the closing null it fits in 40 bytes and snprintf cuts
  // nothing off.
  char b[40];
  // %g drops trailing zeros, so starting at 6 digits keeps short values short: 0.5 gives "0.5" on
  // the first pass. Seventeen significant digits bring back any finite double, so for those the
  // loop stops by itself at the latest there. A NaN compares unequal even to itself and would
  // leave through the upper bound.
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    // The comparison has to be exact. 7654321/16777216 is 0.45623308..., and its six-digit text
    // 0.456233 reads back as a different double, so further digits are tried until none of the
    // value is lost.
    if (std::strtod(b, nullptr) == v) break;
  }
  // The return type makes a std::string copy of the buffer here, before the local array goes out
  // of scope.
  return b;
}

// Values of the run input file that no later stage can work with, each
// refused at its record.
TEST_F(Refusals, ValuesOfTheRunInputFile) {
  // The test for progress lines knows one when it sees it.
  ASSERT_TRUE(progress_line(std::string(10, ' ') + "   10" + std::string(15, ' ') + "        30"));
  // A recogniser that matched nothing would let the check for missing progress lines pass on any
  // console, and one that matched too much would fail good refusals. Both sides are therefore
  // tested first, and a failed ASSERT ends the test before a case runs.
  ASSERT_FALSE(progress_line("          end sec971"));
  // B10S.DAT record 21: z, mt, ck, cex, elsc, t, td.
  auto r21 = [](const char* z, const char* mt, const char* t, const char* td) {
    // The record has fixed columns without separators, so each argument must be exactly 10
    // characters wide, sign or leading blank included; a shorter one would shift the fields behind
    // it. The middle 30 columns set ck = 1, cex = 1 and elsc = 0. Starting from a std::string
    // makes the + operators concatenate, which two plain character pointers cannot do.
    return std::string(z) + mt + " 0.100E+01 0.100E+01 0.000E+00" + t + td;
  };
  const Case cases[] = {
      {"report on the console (6)", "B10S", {{1, "    6   11   12   13"}},
       "run input record 1: iuout = 6 is the console (standard input and output are units 5 and 6); the report "
       "B10S.OUT needs another unit",
       Stage::Reader},
      {"report on the console (5)", "B10S", {{1, "    5   11   12   13"}},
       "run input record 1: iuout = 5 is the console (standard input and output are units 5 and 6); the report "
       "B10S.OUT needs another unit",
       Stage::Reader},
      {"irea -1", "B10S", {{3, "   14B10S.ST           1   -1   10"}},
       "run input record 3: irea = -1 is the mark of a refused rerun file; 0 starts a new run, any other value "
       "continues one",
       Stage::Reader},
      {"no ion energy", "B10S", {{4, "    1 0.0000000000E+00 0.0000000000E+00"}},
       "run input record 4: eion = 0 is not an ion energy above 0", Stage::Reader},
      {"nat -1", "B10S", {{5, "   -1 0.500E+01 0.110E+02"}},
       "run input record 5 of species 1: nat = -1 is not a number of atoms of at least 1", Stage::Reader},
      {"nat -2147", "B10S", {{5, "-2147 0.500E+01 0.110E+02"}},
       "run input record 5 of species 1: nat = -2147 is not a number of atoms of at least 1", Stage::Reader},
      {"a species of no atoms beside one of some", "BF2O", {{6, "    0 0.900E+01 0.190E+02"}},
       "run input record 5 of species 2: nat = 0 is not a number of atoms of at least 1", Stage::Reader},
      {"z1 blank", "B10S", {{5, "    1           0.110E+02"}},
       "run input record 5 of species 1: z1 = 0 is not an atomic number of at least 1", Stage::Reader},
      {"z1 without its decimal point (0.002)", "B10S", {{5, "    1         2 0.110E+02"}},
       "run input record 5 of species 1: z1 = 0.002 is not an atomic number of at least 1", Stage::Reader},
      {"z1 beyond the integers", "B10S", {{5, "    1 0.100E+31 0.110E+02"}},
       "run input record 5 of species 1: z1 = 1e+30 is beyond the integer range of the element number (1.01 times "
       "the atomic number)",
       Stage::Reader},
      {"m1 negative", "B10S", {{5, "    1 0.500E+01-0.110E+02"}},
       "run input record 5 of species 1: m1 = -11 is not a mass above 0", Stage::Reader},
      {"m1 far beyond any atom", "B10S", {{5, "    1 0.500E+01 0.100E+16"}},
       "run input record 5 of species 1: m1 = 1e+15 exceeds the 1e+06 u of any ion: it would give the target "
       "atoms next to nothing and never stop",
       Stage::Reader},
      {"cex1 negative", "B10S", {{7, " 0.101E+01-0.100E+01 0.100E+01"}},
       "run input record 7 of species 1: cex1 = -1 is negative: the local loss would grow with the distance",
       Stage::Reader},
      {"cex2 negative", "B10S", {{7, " 0.101E+01 0.100E+01-0.200E+01"}},
       "run input record 7 of species 1: cex2 = -2 is negative: the local loss would grow with the distance",
       Stage::Reader},
      {"no depth interval width", "B10S", {{15, "           0.000E+00 0.500E+01 0.000E+00"}},
       "run input record 15: cw = 0 is not a depth interval width above 0", Stage::Reader},
      {"free-path option 0", "B10S", {{16, "    0    1    2    1    0    0    0"}},
       "run input record 16: ipls = 0 is not one of the free-path options 1 to 4 of the crystal mode", Stage::Reader},
      {"free-path option 5", "B10S", {{16, "    0    1    2    1    0    0    5"}},
       "run input record 16: ipls = 5 is not one of the free-path options 1 to 4 of the crystal mode", Stage::Reader},
      {"precision blank", "B10S", {{18, "              4"}},
       "run input record 18: precr = 0 is not a relative precision above 0", Stage::Reader},
      {"alat blank", "B10S", {{19, "    4"}}, "run input record 19: alat = 0 is not a lattice constant above 0",
       Stage::Reader},
      {"alat negative", "B10S", {{19, "    4-2.715e+00"}},
       "run input record 19: alat = -2.715 is not a lattice constant above 0", Stage::Reader},
      {"no density", "B10S", {{20, " 0.000E+00 0.100E+11"}}, "run input record 20: rho = 0 is not a density above 0",
       Stage::Reader},
      {"z blank", "B10S", {{21, r21("          ", " 0.281E+02", " 0.300E+03", " 0.500E+03")}},
       "run input record 21: z = 0 is not an atomic number of at least 1", Stage::Reader},
      {"z beyond the integers", "B10S", {{21, r21(" 0.300E+10", " 0.281E+02", " 0.300E+03", " 0.500E+03")}},
       "run input record 21: z = 3e+09 is beyond the integer range of the element number (1.01 times the atomic "
       "number)",
       Stage::Reader},
      {"mt 0", "B10S", {{21, r21(" 0.140E+02", " 0.000E+00", " 0.300E+03", " 0.500E+03")}},
       "run input record 21: mt = 0 is not a mass above 0", Stage::Reader},
      {"negative weight of the non-local loss", "B10S",
       {{21, " 0.140E+02 0.281E+02 0.100E+01 0.100E+01-0.500E+01 0.300E+03 0.500E+03"}},
       "run input record 21: elsc = -5 is not a weight of the non-local electronic loss from 0 to 1", Stage::Reader},
      {"weight of the non-local loss above 1", "B10S",
       {{21, " 0.140E+02 0.281E+02 0.100E+01 0.100E+01 0.200E+01 0.300E+03 0.500E+03"}},
       "run input record 21: elsc = 2 is not a weight of the non-local electronic loss from 0 to 1", Stage::Reader},
      {"negative temperature", "B10S", {{21, r21(" 0.140E+02", " 0.281E+02", "-0.300E+03", " 0.500E+03")}},
       "run input record 21: t = -300 is a temperature below 0 K", Stage::Reader},
      {"td 0", "B10S", {{21, r21(" 0.140E+02", " 0.281E+02", " 0.300E+03", " 0.000E+00")}},
       "run input record 21: td = 0 is not a Debye temperature above 0 (t = 300 is not above the 10000 K of the "
       "static lattice)",
       Stage::Reader},
      {"ed 0 with damage quantities", "B10S", {{23, " 0.000E+00 0.100E-06"}},
       "run input record 23: ed = 0 is not a displacement energy above 0 (idam = 1 in record 16)", Stage::Reader},
      {"negative layer thickness", "BF2O", {{28, "-0.100E+03    2 0.220E+01"}},
       "run input record 25 of layer position 2: ttl = -100 is a negative thickness", Stage::Reader},
      {"layer density 0", "BF2O", {{28, " 0.100E+03    2 0.000E+00"}},
       "run input record 25 of layer position 2: rhol = 0 is not a density above 0", Stage::Reader},
      {"negative share", "BF2O", {{31, "-0.100E+01 0.140E+02 0.281E+02"}},
       "run input record 27 of layer position 2, component 1: tl = -1 is a negative share of the layer",
       Stage::Reader},
      {"no composition", "BF2O", {{31, " 0.000E+00 0.140E+02 0.281E+02"}, {46, " 0.000E+00 0.800E+01 0.160E+02"}},
       "run input record 27 of layer position 2: tl summed over the 2 components is 0, which leaves the layer "
       "without a composition",
       Stage::Reader},
      {"zll 0", "BF2O", {{31, " 0.100E+01 0.000E+00 0.281E+02"}},
       "run input record 27 of layer position 2, component 1: zll = 0 is not an atomic number of at least 1",
       Stage::Reader},
      {"mtl 0", "BF2O", {{46, " 0.200E+01 0.800E+01 0.000E+00"}},
       "run input record 27 of layer position 2, component 2: mtl = 0 is not a mass above 0", Stage::Reader},
      {"vfl 0", "BF2O", {{32, " 0.00000E+00"}},
       "run input record 28 of layer position 2, component 1: vfl = 0 is not a Fermi velocity above 0",
       Stage::Reader},
      {"vfermc 0", "B10S", {{25, " 0.00000E+00"}}, "run input record 31: vfermc = 0 is not a Fermi velocity above 0",
       Stage::Reader},
      {"nh beyond the counter", "B10S", {{11, " 1474836472147483647"}},
       "run input record 11: nh = 2147483647 exceeds the 2147483645 histories a run can count", Stage::Reader},
  };
  // A fatal assertion leaves just the function it stands in, so a failure inside check does not
  // keep the remaining cases from running.
  for (const Case& c : cases) check(c);
}

// Files the run will write (a blank name, a unit shared with another file of
// the run), and values judged together with others (the histories of a
// damage run, the beam angles in radians, the thermal vibrations against the
// lattice constant), refused before the first history.
TEST_F(Refusals, FilesAndRunOptions) {
  // A blank name or a shared unit matters when the file is really written, so several cases need a
  // second edit that switches the output on: the blank f2d goes with iprint = 1, the blank markf
  // with imark = 2. The trajectory file and marker file 1 have the fixed units 26 and 27, so there
  // the other file's unit is moved onto theirs. The case without edits changes the control line
  // instead, its last member, which puts the run input file itself on unit 10.
  const Case cases[] = {
      {"blank report name", "B10S", {{2, "              "}},
       "run input record 2: fout is blank, but the report is written in every run", Stage::Reader},
      {"blank rerun file name", "B10S", {{3, "   14                  1    0   10"}},
       "run input record 3: fnrr is blank, but the rerun file is written (iwri = 1)", Stage::Reader},
      {"blank 1-D file name", "B10S", {{6, ""}},
       "run input record 6 of species 1: f1d is blank, but the 1-D profile files are written (iplot = 1 in record "
       "16)",
       Stage::Reader},
      {"blank 2-D file name", "B10S",
       {{15, " 0.500E+01 0.500E+01 0.500E+01 0.500E+01"}, {16, "    1    1    2    1    0    0    1"}},
       "run input record 6 of species 1: f2d is blank, but the 2-D distribution file is written (iprint = 1 and "
       "iplot = 1 in record 16)",
       Stage::Reader},
      {"blank spectrum file name", "BF2O", {{9, "BF2O.1D2"}},
       "run input record 6 of species 2: fea is blank, but the energy-angle spectrum files are written (imark = 1 "
       "and iplot = 1 in record 16)",
       Stage::Reader},
      {"blank trajectory file name", "B10S", {{10, "    1    1    1             0.000E+00 0.100E+05    0"}},
       "run input record 10: trafj is blank, but the trajectory file is written (itraj = 1)", Stage::Reader},
      {"blank marker file name", "BF2O",
       {{19, "    0    1    2    1    2    0    1"},
        {79, " 0.10000E+03 0.50000E+03 0.20000E+05 0.50000E+01 0.90000E+02"}},
       "run input record 37 of marker plane 2: markf is blank, but the marker files are written (imark = 2 in "
       "record 16)",
       Stage::Reader},
      {"rerun file on the report's unit", "B10S", {{3, "   10B10S.ST           1    0   10"}},
       "run refused: the report B10S.OUT (iuout, record 1) and the rerun file B10S.ST (iunrr, record 3) would "
       "share unit 10",
       Stage::Reader},
      {"1-D files on the report's unit", "B10S", {{1, "   10   10   12   13"}},
       "run refused: the report B10S.OUT (iuout, record 1) and the 1-D profile files (iu1d, record 1) would share "
       "unit 10",
       Stage::Reader},
      {"rerun file on marker file 1's unit", "BF2O",
       {{3, "   27BF2O.ST           1    0   10"}, {19, "    0    1    2    1    2    0    1"}},
       "run refused: the rerun file BF2O.ST (iunrr, record 3) and marker file 1 BF2O.MK1 (fixed unit) would share "
       "unit 27",
       Stage::Reader},
      {"spectrum files on the trajectory file's unit", "BF2O",
       {{1, "   10   11   12   26"}, {13, "    1    1    1BF2O.TRJ     0.000E+00 0.100E+05    0"}},
       "run refused: the energy-angle spectrum files (iuea, record 1) and the trajectory file BF2O.TRJ (fixed "
       "unit) would share unit 26",
       Stage::Reader},
      {"run input file on the report's unit", "B10S", {},
       "run refused: the run input file B10S.DAT (control line) and the report B10S.OUT (iuout, record 1) would "
       "share unit 10",
       Stage::Reader, "   10B10S.DAT      \n"},
      {"damage run beyond the counter", "B10S",
       {{8, " 0.100E+161000000000   10    0    0"}, {9, "    3 0.100E+01 0.100E+01"}},
       "run refused: damage accumulation (ipvacl = 3): ndose x nhh = 1000000000 x 10 histories are beyond the "
       "2147483645 a run can count",
       Stage::Reader},
      {"damage run without its multiplier", "B10S",
       {{8, " 0.100E+16       300    0    0    0"}, {9, "    3 0.100E+01 0.100E+01"}},
       "run refused: damage accumulation (ipvacl = 3) needs nhh of at least 1 (nhh = 0 in record 8)", Stage::Table},
      {"beam angle beyond the reals in radians", "B10S", {{12, " 0.700E+01 0.179+309 0.000E+00"}},
       "run input record 12: phi0 = 1.79e+308 degrees is beyond the range of the reals in radians", Stage::Reader},
      {"thermal vibrations of a Debye temperature of 1 K", "B10S",
       {{21, " 0.140E+02 0.281E+02 0.100E+01 0.100E+01 0.000E+00 0.300E+03 0.100E+01"}},
       "run refused: the thermal vibrations of the substrate atoms (root mean square 41.5726 Angstrom at t = 300 K, "
       "td = 1 K, mt = 28.1) reach half the lattice constant alat = 2.715: the crystal has no lattice left",
       Stage::Loop},
      {"damage run below the counter", "B10S",
       {{8, " 0.100E+161000000000-9999    0    0"}, {9, "    3 0.100E+01 0.100E+01"}},
       "run refused: damage accumulation (ipvacl = 3): ndose x nhh = 1000000000 x -9999 histories are beyond the "
       "2147483645 a run can count",
       Stage::Reader},
  };
  // Among these cases, ndose x nhh must be judged in more than 32 bits: 1000000000 x 10 wrapped to
  // 32 bits would be 1410065408, which looks like an allowed count. With nhh = 0 the product is no
  // overflow, so that case has its own message and stops at a later stage. The vibrations of
  // 41.5726 Angstrom compare with half of alat, 2.715 / 2 = 1.3575.
  for (const Case& c : cases) check(c);
}

// Stopping that is negative or not a finite number would give energies that
// never reach the final energy: refused once the stopping table is built.
TEST_F(Refusals, StoppingThatIsNotFinite) {
  // The three ways a stopping value can be unusable all occur: NaN (the blank ck reads as 0), Inf
  // (alat = 1e10) and a finite negative number (coefficient 7 set to 0). A plain test for "below
  // 0" would miss the NaN, which compares false with everything, and the Inf. The edited values
  // pass the reader, since each is acceptable at its own record; the fault shows in the computed
  // table, hence Stage::Table throughout.
  const Case cases[] = {
      {"ck 0 under the normalised local loss", "B10S",
       {{21, " 0.140E+02 0.281E+02           0.100E+01 0.000E+00 0.300E+03 0.500E+03"}},
       "run refused: the stopping table of species 1 gives the local loss per collision NaN eV at 0.100E+02 eV, not "
       "a finite value of at least 0 (the stopping data of records 7, 17, 21 and 31 to 33)",
       Stage::Table},
      {"substrate coefficient 7 zero", "B10S", {{33, "+0.00000e+00"}},
       "run refused: the stopping table of species 1 gives the non-local stopping cross section -0.144E+02 eV A^2 at "
       "0.100E+02 eV, not a finite value of at least 0 (the stopping data of records 7, 17, 21 and 31 to 33)",
       Stage::Table},
      {"lattice constant of 1e10", "B10S", {{19, "    4 0.100E+11"}},
       "run refused: the stopping table of species 1 gives the local loss per collision Inf eV at 0.100E+02 eV, not "
       "a finite value of at least 0 (the stopping data of records 7, 17, 21 and 31 to 33)",
       Stage::Table},
      {"layer coefficient 7 zero", "BF2O", {{40, " 0.00000E+00"}},
       "run refused: the electronic stopping of species 1 in layer position 2, component 1 is -0.149E+02 eV A^2 at "
       "0.110E+02 eV, not a finite value of at least 0 (the layer's data of records 26 to 30)",
       Stage::Table},
  };
  // The energies in the messages, 0.100E+02 eV and 0.110E+02 eV, are part of the compared text, so
  // a change to the energies at which the stopping is checked also changes what these cases
  // expect.
  for (const Case& c : cases) check(c);
}

// A damaged rerun file is refused before the continued run draws a number;
// the file stays as it was.
TEST_F(Refusals, DamagedRerunFile) {
  // The earlier run: 20 histories of B10S, its rerun file kept.
  clean();
  // The fixture is read and edited in memory; the changed copy is written to the working
  // directory, so the fixture itself stays as it is for the other tests.
  std::vector<std::string> dat = lines_of(vsktest::slurp(kFixtures + "B10S.DAT"));
  dat.at(10) = " 147483647        20";
  vsktest::spit("B10S.DAT", joined(dat));
  // The control line in B10S.IN goes to the program's standard input and names the run input file
  // just written.
  const auto first = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(kFixtures + "B10S.IN"));
  // Without a successful first run there is no valid rerun file to damage, so the test ends here
  // and shows the program's error output.
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<std::string> st = lines_of(vsktest::slurp("B10S.ST"));
  // The cases below address lines of the rerun file by fixed index. This length check and the next
  // line's check of the history count stop the test if the layout has moved, before a case damages
  // the wrong line.
  ASSERT_EQ(st.size(), 1771u);
  // Index 103 follows the version line (0), u(1) to u(97) (1 to 97), c, cd, cm (98 to 100), i97
  // and j97 (101 and 102). The value must be the 20 histories just run.
  ASSERT_EQ(st[103], "                  20");  // the history count, (I20,60X)

  // Right-justifies a number in an 80-column line. The text must not be longer than 80 characters:
  // the unsigned subtraction would wrap to a huge count and the string constructor would throw.
  auto field80 = [](const std::string& text) { return std::string(80 - text.size(), ' ') + text; };
  // One damaged line per case. The condition is the front part of the expected message; the loop
  // below appends the unit and the file name, which are the same for all cases.
  struct Damage {
    const char* name;
    std::size_t line;  // 0-based line of the rerun file
    std::string text;
    std::string condition;
  };
  // Only the first column changes, so the digits of cd stay as the run wrote them and the value
  // read back is exactly -7654321/16777216, which the expected message spells out through
  // shortest.
  std::string negative_cd = st[99];
  negative_cd[0] = '-';
  // The message has to quote the changed value, so it is worked out from the edited text with
  // strtod rather than written down as a constant.
  std::string other_cm = st[100];
  // A 9 becomes 8 and anything else becomes 9, so the character differs from the original whatever
  // it was.
  other_cm[3] = other_cm[3] == '9' ? '8' : '9';
  // The version line has index 0, so the index of u(n) is n itself. The values take the rule
  // apart: 1e308 and 1 are whole multiples of 2^-24 but not below 1, -0.5 is a multiple but
  // negative, and 0.3 lies in range but 0.3 x 2^24 = 5033164.8 is not whole. The messages for i97
  // and j97 quote both indices, so the undamaged one is taken from the first run's file; stoi and
  // to_string strip its padding.
  const Damage cases[] = {
      {"u of 1e308", 5, field80("0.1E+309"),
       "generator state with u(5) = 1e+308, not a whole multiple of 2^-24 in [0, 1)"},
      {"u of 1", 1, field80("0.1E+01"), "generator state with u(1) = 1, not a whole multiple of 2^-24 in [0, 1)"},
      {"u between the multiples", 97, field80("0.3E+00"),
       "generator state with u(97) = 0.3, not a whole multiple of 2^-24 in [0, 1)"},
      {"c negative", 98, field80("-0.5E+00"), "generator state with c = -0.5, not a whole multiple of 2^-24 in [0, 1)"},
      {"cd negative", 99, negative_cd,
       "generator state with cd = " + shortest(-7654321.0 / 16777216.0) + ", not the generator's 7654321/16777216"},
      {"cm changed", 100, other_cm,
       "generator state with cm = " + shortest(std::strtod(other_cm.c_str(), nullptr)) +
           ", not the generator's 16777213/16777216"},
      {"i97 0", 101, field80("0"),
       "generator state with i97 = 0, j97 = " + std::to_string(std::stoi(st[102])) + " outside 1..97"},
      {"j97 98", 102, field80("98"),
       "generator state with i97 = " + std::to_string(std::stoi(st[101])) + ", j97 = 98 outside 1..97"},
      {"history count at the top", 103, "          2147483647",
       "history count 2147483647 leaves no room for the histories of this run (at most 2147483645 can be counted)"},
      {"negative history count", 103, "                  -1", "history count -1 below 0"},
  };
  // The texts above refer to st and are complete before the loop starts; st is const, so no case
  // can disturb the next.
  for (const Damage& d : cases) {
    // A fresh copy per case keeps the damage to a single line, so the message can come from that
    // line alone.
    std::vector<std::string> bad = st;
    bad[d.line] = d.text;
    // Record 3 keeps unit 14 and the name B10S.ST; the second number after the name is irea, and
    // its value 1 makes this a continued run that reads the rerun file.
    Case c{d.name, "B10S", {{3, "   14B10S.ST           1    1   10"}}, d.condition + ", unit 14, file B10S.ST",
           Stage::Loop};
    // The second argument is the text of the rerun file that the run is to find.
    check(c, joined(bad));
  }
}

// The rerun file of a first run of 20 histories of fixture stem (B10S or
// BF2O), with record 11 (line n11 of its run input file) set to nh.
std::string first_run_rerun_file(const std::string& stem, int n11) {
  // Everything in the working directory is deleted, so this must be called from a scratch
  // directory. It keeps the files of one fixture's run from being there when the next fixture
  // runs.
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
  std::vector<std::string> dat = lines_of(vsktest::slurp(kFixtures + stem + ".DAT"));
  // n11 counts lines from 1 and the vector from 0: n11 = 14 for BF2O edits index 13. An n11 of 0
  // would become a huge index after the cast, and at() would throw.
  dat.at(static_cast<std::size_t>(n11 - 1)) = " 147483647        20";
  vsktest::spit(stem + ".DAT", joined(dat));
  const auto first = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(kFixtures + stem + ".IN"));
  // gtest's ASSERT macros need a function returning void, so a failed first run is recorded with
  // EXPECT and the function goes on to return whatever file it finds.
  EXPECT_EQ(first.status, 0) << first.err;
  // The file is returned as raw text, so a caller can hand it on unchanged or split it into lines
  // to edit it.
  return vsktest::slurp(stem + ".ST");
}

// nh counts every history of a run, those of its rerun file included:
// below 1 in a new run, or not above the rerun file's count in a continued
// one, the run would follow one ion and replace the earlier state with it.
// With damage accumulation the run follows ndose x nhh histories and nh is
// not read for them.
TEST_F(Refusals, HistoryCounts) {
  // This tail belongs to the message for new runs. The message for continued runs ends in "those
  // of the rerun file", not "a rerun file", and is written out separately below.
  const std::string counts = ": nh counts every history of the run, those of a rerun file included";
  const Case fresh[] = {
      {"nh 0", "B10S", {{11, " 147483647         0"}}, "run input record 11: nh = 0 is below 1" + counts,
       Stage::Reader},
      {"nh -1", "B10S", {{11, " 147483647        -1"}}, "run input record 11: nh = -1 is below 1" + counts,
       Stage::Reader},
      {"nh -999999999", "B10S", {{11, " 147483647-999999999"}},
       "run input record 11: nh = -999999999 is below 1" + counts, Stage::Reader},
      {"nh 0 of a molecule", "BF2O", {{14, " 147483647         0"}}, "run input record 11: nh = 0 is below 1" + counts,
       Stage::Reader},
  };
  for (const Case& c : fresh) check(c);

  // What differs between the two fixtures when a run is continued: the lines to edit and the text
  // of record 3, which carries the rerun file's name.
  struct Continued {
    const char* stem;
    int n3, n11;  // lines of records 3 and 11
    const char* r3;
  };
  for (const Continued& f : {Continued{"B10S", 3, 11, "   14B10S.ST           1    1   10"},
                             Continued{"BF2O", 3, 14, "   14BF2O.ST           1    1   10"}}) {
    // One first run per fixture is enough: its rerun file is kept as text and passed to check
    // again for each value of nh.
    const std::string rerun = first_run_rerun_file(f.stem, f.n11);
    const std::string file = std::string(f.stem) + ".ST";
    // The value 20 equals the count in the rerun file and is the edge of the rule: nh must be
    // above it, so 21 would be the smallest value accepted. The values 0 and -999999999 would also
    // break the rule for new runs, but a continued run has to report the comparison with the rerun
    // file. Each text is 10 columns wide, as the field demands.
    for (const char* nh : {"        20", "        10", "         0", "-999999999"}) {
      // stoi skips the leading blanks, so "        20" appears in the message as 20.
      const std::string value = std::to_string(std::stoi(nh));
      // The reader cannot judge this nh by itself, as the count to compare with stands in the
      // rerun file; the refusal is therefore expected at Stage::Loop, not at Stage::Reader as for
      // new runs.
      Case c{"continued with nh = the histories of the rerun file or fewer", f.stem,
             {{f.n3, f.r3}, {f.n11, std::string(" 147483647") + nh}},
             "run input record 11: nh = " + value + " is not above the 20 histories of the rerun file " + file +
                 ": nh counts every history of the run, those of the rerun file included",
             Stage::Loop};
      // The rerun file is passed undamaged, so nh is the one thing wrong with the run.
      check(c, rerun);
    }
  }
}

// A rerun file of another version, or cut inside its first line, ends the
// run after the rerun reader's line, before the report or any other file of
// the run is opened; so does one whose lines are out of their order (two
// neighbouring lines exchanged: the lines 118 and 119 give the seed
// ixf a count's digits and nback(1) the seed's).
TEST_F(Refusals, ForeignAndDamagedRerunFiles) {
  for (const char* stem : {"B10S", "BF2O"}) {
    const std::string s = stem;
    const std::string rerun = first_run_rerun_file(s, s == "B10S" ? 11 : 14);
    std::vector<std::string> st = lines_of(rerun);
    // nh = 30 is above the 20 histories of the first run, so the refusal of too small an nh cannot
    // come in place of the one tested here.
    const Edits continued = {{3, "   14" + s + ".ST           1    1   10"},
                             {s == "B10S" ? 11 : 14, " 147483647        30"}};
    // All three faults of the first line share this message, as the reader has just one test for
    // it: the line either is the expected version line or is not.
    const std::string incompatible =
        "incompatible rerun file: its version line is not \"version 98/1D (03/00)\", unit 14, file " + s + ".ST";
    std::vector<std::string> other = st;
    // A single digit differs from the expected line, (03/01) against (03/00), so the whole version
    // text has to be compared and not just its beginning.
    other[0] = "version 98/1D (03/01)       ";
    check(Case{"another version line", stem, continued, incompatible, Stage::Rerun}, joined(other));
    // The file consists of these 17 characters without a line end, so the reader meets the end of
    // the file inside the version line.
    check(Case{"cut inside the first line", stem, continued, incompatible, Stage::Rerun}, "version 98/1D (03");
    // The valid version line is still there but has become the second line; it counts only as the
    // first.
    check(Case{"an empty first line", stem, continued, incompatible, Stage::Rerun}, "\n" + rerun);
    // Starts again from the intact lines, since the version line must be right for the reader to
    // get as far as the exchanged lines.
    std::vector<std::string> swapped = st;
    std::swap(swapped[117], swapped[118]);
    // I20 reads columns 1-20 of the counters' line, blanks left out: ncoll's digits, then nback(1)'s.
    std::string ixf = st[118].substr(0, 20);
    // Blanks inside the field do not separate numbers for the reader, so the digits of two
    // counters run together: columns holding 123 and 45 would give the seed 12345. Removing the
    // blanks here builds the same number for the expected message.
    std::erase(ixf, ' ');
    // The version line is intact, so this passes the first test and is refused later, at
    // Stage::Loop. The generator state itself is also untouched; what gives the exchange away is
    // that the state does not belong to the sequence of the seed read.
    check(Case{"lines 118 and 119 exchanged", stem, continued,
               "generator state off the sequence of the seed ixf = " + ixf +
                   " (no number of draws below 1.09e+17 gives it), unit 14, file " + s + ".ST",
               Stage::Loop},
          joined(swapped));
  }
}

// The reciprocal of the largest relative electronic loss per free path: the
// report prints the loss itself, which a value not above 0 does not have.
TEST_F(Refusals, LargestLossPerFreePath) {
  // The common tail of the messages. They differ in the value quoted in front of it.
  const std::string why =
      " is not above 0: it is the reciprocal of the largest relative electronic loss per free path, which the "
      "report prints as ELVW";
  const Case cases[] = {
      {"elvw 0", "B10S", {{13, " 0.000E+00 0.000E+00 0.000E+00"}}, "run input record 13: elvw = 0" + why,
       Stage::Reader},
      {"elvw blank", "B10S", {{13, " 0.000E+00 0.000E+00"}}, "run input record 13: elvw = 0" + why, Stage::Reader},
      {"elvw -0", "B10S", {{13, " 0.000E+00 0.000E+00-0.000E+00"}}, "run input record 13: elvw = -0" + why,
       Stage::Reader},
      {"elvw -1", "BF2O", {{16, " 0.000E+00 0.000E+00-0.100E+01"}}, "run input record 13: elvw = -1" + why,
       Stage::Reader},
  };
  for (const Case& c : cases) check(c);
}

// Values whose run would not end, flood the console or report numbers that
// are not finite, refused by bounds with a physical or numerical reason.
TEST_F(Refusals, BoundsWithAReason) {
  // The common tail of the two energy messages, in which the limit applies to the energy per u:
  // 1e15 eV / 11 u = 9.09091e13 eV, and 5e8 eV / 49 u = 1.02041e7 eV, just over the allowed 1e7.
  const std::string beyond_10_mev =
      " up to which the collisions are non-relativistic and the proton-stopping fits hold";
  // Record 8 for the cases that switch the damage model on in record 9: ndose = 300 and nhh = 1
  // give 300 histories, so neither the missing multiplier nor the limit on the count can be what
  // stops the run.
  const std::string damage_run = " 0.100E+15       300    1    0    0";
  // The limit of 496.032 screening lengths follows from the cut at bv r = 100: 100 / 496.032 =
  // 0.2016 is the smallest bv, the term that reaches farthest. Beyond that distance all four terms
  // count as 0.
  const std::string reach =
      " within which a term of the potential is left (iopt = 2, nexp = 4; a term exp(-bv r) counts as 0 for bv r "
      "above 100): the scattering angle would not be a number";
  // A three-digit exponent leaves no room for the letter E in a 10-column field, so 0.100+309
  // stands for 0.1 x 10^309 = 1e308. Some values are finite by themselves and fail in what is made
  // of them: two shares of 0.999e308 add up to 1.998e308, above the largest double of about
  // 1.797e308, and a marker depth of 1e308 overflows when multiplied by alat = 2.715.
  const Case cases[] = {
      {"1e15 eV of boron, beyond 10 MeV per u", "B10S", {{4, "    1 0.1000000000E+16 0.0000000000E+00"}},
       "run input record 4: eion = 1e+15 eV is 9.09091e+13 eV per u of the ion's 11 u, beyond the 1e+07 eV per u "
       "(10 MeV per nucleon)" + beyond_10_mev,
       Stage::Reader},
      {"5e8 eV of BF2: per u of the whole molecule", "BF2O", {{4, "    2 0.5000000000E+09 0.0000000000E+00"}},
       "run input record 4: eion = 5e+08 eV is 1.02041e+07 eV per u of the ion's 49 u, beyond the 1e+07 eV per u "
       "(10 MeV per nucleon)" + beyond_10_mev,
       Stage::Reader},
      {"ion energy below 1 eV", "B10S", {{4, "    1 0.5000000000E+00 0.0000000000E+00"}},
       "run input record 4: eion = 0.5 eV is below the 1 eV under which no binary collision takes place (the target "
       "atoms are bound by a few eV)",
       Stage::Reader},
      {"ion mass below hydrogen's", "B10S", {{5, "    1 0.500E+01 0.100E-37"}},
       "run input record 5 of species 1: m1 = 1e-38 is below the 1 u of the lightest ion (hydrogen)", Stage::Reader},
      {"cex2 200", "B10S", {{7, " 0.101E+01 0.100E+01 0.200E+03"}},
       "run input record 7 of species 1: cex2 = 200 exceeds 10, ten times the exponent of the Oen-Robinson profile: "
       "the local loss would fall off within the first steps of the stopping table's impact parameters",
       Stage::Reader},
      {"alamb 1e305", "B10S", {{7, " 0.100+306 0.100E+01 0.100E+01"}},
       "run input record 7 of species 1: alamb = 1e+305 is not a lambda factor of the effective charge from 0 to 10 "
       "(the fits of the elements give 0.81 to 1.2)",
       Stage::Reader},
      {"damage factor -1e307", "B10S", {{8, damage_run}, {9, "    3-0.100+308 0.100E+01"}},
       "run input record 9: pvacl = -1e+307 is not a factor of the damage model from 0 to 1 (ipvacl = 3)",
       Stage::Reader},
      {"critical value 1.5", "B10S", {{8, damage_run}, {9, "    2 0.500E+00 0.150E+01"}},
       "run input record 9: pvacl1 = 1.5 is not a critical value of the damage model from 0 to 1 (ipvacl = 2)",
       Stage::Reader},
      {"depth intervals of 1e100 Angstrom", "B10S", {{15, " 0.100+101 0.000E+00 0.500E+01 0.000E+00"}},
       "run input record 15: cw = 1e+100 exceeds the 1e+08 Angstrom (1 cm): the 400 depth intervals would reach far "
       "beyond the range of any ion",
       Stage::Reader},
      {"lateral intervals of 1e100 Angstrom with 2-D statistics", "B10S",
       {{15, " 0.500E+01 0.100+101 0.500E+01 0.500E+01"}, {16, "    1    1    2    1    0    0    1"}},
       "run input record 15: cwh = 1e+100 exceeds the 1e+08 Angstrom (1 cm): the lateral intervals would reach far "
       "beyond the range of any ion (iprint = 1 in record 16)",
       Stage::Reader},
      {"precision 1e-15", "B10S", {{18, " 0.100E-14    4"}},
       "run input record 18: precr = 1e-15 is finer than the 1e-14 the closest-approach iteration can meet in double "
       "arithmetic (its steps are rounded at a few times 2.2e-16)",
       Stage::Reader},
      {"precision 1e-38", "BF2O", {{21, " 0.100E-37    4"}},
       "run input record 18: precr = 1e-38 is finer than the 1e-14 the closest-approach iteration can meet in double "
       "arithmetic (its steps are rounded at a few times 2.2e-16)",
       Stage::Reader},
      {"density 1e308", "B10S", {{20, " 0.100+309 0.100E+11"}},
       "run input record 20: rho = 1e+308 exceeds the 30 g/cm^3 beyond any solid (the densest element, osmium, has "
       "22.6)",
       Stage::Reader},
      {"substrate mass 1e7", "B10S", {{21, " 0.140E+02 0.100E+08 0.100E+01 0.100E+01 0.000E+00 0.300E+03 0.500E+03"}},
       "run input record 21: mt = 1e+07 exceeds the 300 u beyond the heaviest atom", Stage::Reader},
      {"substrate mass 0.5", "B10S", {{21, " 0.140E+02 0.500E+00 0.100E+01 0.100E+01 0.000E+00 0.300E+03 0.500E+03"}},
       "run input record 21: mt = 0.5 is below the 1 u of the lightest atom (hydrogen)", Stage::Reader},
      {"layer density 1000", "BF2O", {{28, " 0.100E+03    2 0.100E+04"}},
       "run input record 25 of layer position 2: rhol = 1000 exceeds the 30 g/cm^3 beyond any solid (the densest "
       "element, osmium, has 22.6)",
       Stage::Reader},
      {"layer lambda 20", "BF2O", {{29, " 0.200E+02"}},
       "run input record 26 of layer position 2, species 1: alambl = 20 is not a lambda factor of the effective "
       "charge from 0 to 10 (the fits of the elements give 0.81 to 1.2)",
       Stage::Reader},
      {"layer component mass 1e7", "BF2O", {{46, " 0.200E+01 0.800E+01 0.100E+08"}},
       "run input record 27 of layer position 2, component 2: mtl = 1e+07 exceeds the 300 u beyond the heaviest atom",
       Stage::Reader},
      {"layer component mass 1e308", "BF2O", {{46, " 0.200E+01 0.800E+01 0.100+309"}},
       "run input record 27 of layer position 2, component 2: mtl = 1e+308 exceeds the 300 u beyond the heaviest "
       "atom",
       Stage::Reader},
      {"shares adding up beyond the reals", "BF2O",
       {{31, " 0.999+308 0.140E+02 0.281E+02"}, {46, " 0.999+308 0.800E+01 0.160E+02"}},
       "run input record 27 of layer position 2: tl summed over the 2 components is beyond the range of the reals, "
       "which leaves the layer without fractions",
       Stage::Reader},
      {"marker depth 1e308", "BF2O", {{78, " 0.10000+309 0.50000E+03 0.20000E+05 0.50000E+01 0.90000E+02BF2O.MK1    "}},
       "run input record 37 of marker plane 1: the depth 1e+308 lattice constants is beyond the range of the reals "
       "in Angstrom (alat = 2.715)",
       Stage::Reader},
      {"lattice constant 80: a collision radius beyond the potential's reach", "B10S", {{19, "    4 0.800E+02"}},
       "run refused: species 1 meets the substrate atoms at impact parameters up to 80 Angstrom (the collision "
       "radius for alat = 80 and iz = 1), 560.574 screening lengths of 0.142711 Angstrom, beyond the 496.032" + reach,
       Stage::Table},
      {"lattice constant 1e5: a stopping table without a finite local loss", "B10S", {{19, "    4 0.100E+06"}},
       "run refused: the stopping table of species 1 gives the local loss per collision Inf eV at 0.100E+02 eV, not "
       "a finite value of at least 0 (the stopping data of records 7, 17, 21 and 31 to 33)",
       Stage::Table},
      {"layer density 1e-5: its atoms beyond the potential's reach", "BF2O", {{28, " 0.100E+03    2 0.100E-04"}},
       "run refused: species 1 meets component 1 of layer position 2 at impact parameters up to 84.2227 Angstrom "
       "(the mean atomic distance over sqrt(pi) for rhol = 1e-05 g/cm^3), 590.164 screening lengths of 0.142711 "
       "Angstrom, beyond the 496.032" + reach,
       Stage::Table},
  };
  // The lattice constants 80 and 1e5 and the layer density 1e-5 pass the reader's bounds and are
  // refused at Stage::Table. For alat = 80 the radius is 80 / 0.142711 = 560.574 screening
  // lengths, over the 496.032. An alat of 1e5 lies farther out still, yet its message is the one
  // about the local loss, so the order of these two checks is part of what is tested.
  for (const Case& c : cases) check(c);
}


}  // namespace
