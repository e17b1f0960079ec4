// The 2-D distribution file and the energy-angle spectrum files byte for
// byte: their records and order, the entrance-cell lines, the empty 2-D
// file of a table without rows, the console lines and the files left open.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/records.h"
#include "tests/reports/states.h"
#include "tests/reports/support.h"
#include "tests/support/child.h"
#include "vsk981/reports/s2d971.h"
#include "vsk981/reports/sea971.h"

namespace {

using rptest::lines_of;

// Runs body as a program in a child process (its files land in the working
// directory and are closed at its end) and returns its console lines.
std::string console_of(void (*body)()) {
  const auto r = vsktest::run_in_child([body] { return rec::run_program(body); });
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// ---------------------------------------------------------------------------
// 2-D distribution file.

rs::RunState& twod_state(const char* name) {
  auto& s = rptest::fresh("TWOD");
  s.optc.iprint = 1;
  s.cwidth.cwh = 2.0;
  s.inout1.f2d(1) = name;
  std::remove(name);
  return s;
}

const std::string kZero5 =
    " 0.000E+00       0.000E+00       0.000E+00       0.000E+00       0.000E+00\n";

// The 61 cell records of one depth row, lateral columns -32..-2 and 1..30,
// all zero but for the given (column, record) pairs.
std::vector<std::string> cell_records(const std::string& zero,
                                      std::initializer_list<std::pair<int, std::string>> given) {
  std::vector<std::string> v;
  for (int l = -32; l <= 30; ++l) {
    if (l == -1 || l == 0) continue;
    std::string line = zero;
    for (const auto& [col, text] : given)
      if (col == l) line = text;
    v.push_back(line);
  }
  return v;
}

std::string joined(const std::vector<std::string>& v) {
  std::string t;
  for (const auto& x : v) t += x;
  return t;
}

TEST(TwoDFile, CellRecordsInTheirOrder) {
  // nrow = 3: the header says 3, and depth rows 1 and 2 follow (61 records
  // each). Row 1: column -30 (first filled column, third record), -2 (the
  // 29th), 1 (the 30th) and 30 (the last); row 2: column 5. Row 3 is not
  // written.
  auto& s = twod_state("CELL.2D");
  s.total.nrow = 3;
  auto& st = s.stor22;
  auto& sm = s.stor21;
  st.par2d(1, -30) = 1.0;
  sm.nuc2d(1, -2) = 2.5;
  sm.ele2d(1, 1) = -0.125;
  sm.vac2d(1, 30) = 1.0e-120;  // three-digit exponent without its letter
  st.rec2d(1, 30) = 4.0;
  st.par2d(2, 5) = 0.5;
  st.par2d(2, 0) = 9.0;   // lateral 0 and -1 are left out
  st.par2d(3, 1) = 9.0;   // row nrow is not written
  st.par2d(1, 31) = 9.0;  // nor column 31
  const std::string expected =
      "    1    3 0.100E+02 0.200E+01\n" +
      joined(cell_records(kZero5,
                          {{-30, " 0.100E+01       0.000E+00       0.000E+00       0.000E+00       "
                                 "0.000E+00\n"},
                           {-2, " 0.000E+00       0.250E+01       0.000E+00       0.000E+00       "
                                "0.000E+00\n"},
                           {1, " 0.000E+00       0.000E+00      -0.125E+00       0.000E+00       "
                               "0.000E+00\n"},
                           {30, " 0.000E+00       0.000E+00       0.000E+00       0.100-119       "
                                "0.400E+01\n"}})) +
      joined(cell_records(kZero5, {{5, " 0.500E+00       0.000E+00       0.000E+00       0.000E+00"
                                       "       0.000E+00\n"}}));
  const std::string console = console_of([] { rp::s2d971(1); });
  EXPECT_EQ(vsktest::slurp("CELL.2D"), expected);
  EXPECT_EQ(lines_of(vsktest::slurp("CELL.2D"))[3].substr(0, 10), " 0.100E+01");  // column -30
  EXPECT_EQ(console,
            "          writing to output file     CELL.2D     \n"
            "          output file   CELL.2D        closed\n");
}

TEST(TwoDFile, OneValueWithoutDamageQuantities) {
  auto& s = twod_state("ONEV.2D");
  s.optc.idam = 0;
  s.total.nrow = 2;
  s.stor22.par2d(1, 2) = 0.75;
  s.stor21.vac2d(1, 2) = 1.0;  // not written
  console_of([] { rp::s2d971(1); });
  EXPECT_EQ(vsktest::slurp("ONEV.2D"),
            "    0    2 0.100E+02 0.200E+01\n" +
                joined(cell_records(" 0.000E+00\n", {{2, " 0.750E+00\n"}})));
}

TEST(TwoDFile, EntranceCellLines) {
  // iz > 9: after the cell records, for uj = -6..6 the three lines of
  // chan(., uj, 1), chan(., uj, 2) and dechmk(., uj), 13 cells of I6 each.
  auto& s = twod_state("CELLS.2D");
  s.iz.iz = 12;
  s.total.nrow = 2;
  rptest::mask_cells(rptest::kMask100Strip);  // rows uj = -6 and 6 off the axis
  s.chan.chan(3, -5, 1) = 123;
  s.chan.chan(3, -5, 2) = 45;
  s.dechan.dechmk(3, -5) = 100000;
  console_of([] { rp::s2d971(1); });
  const auto lines = lines_of(vsktest::slurp("CELLS.2D"));
  ASSERT_EQ(lines.size(), 1u + 61 + 39);
  const std::string masked = "    -1    -1    -1    -1    -1    -1     0    -1    -1    -1    -1    -1    -1";
  const std::string zeros = "     0     0     0     0     0     0     0     0     0     0     0     0     0";
  EXPECT_EQ(lines[62], masked);  // uj = -6, the three tables
  EXPECT_EQ(lines[63], masked);
  EXPECT_EQ(lines[64], masked);
  EXPECT_EQ(lines[65], "     0     0     0     0     0     0     0     0     0   123     0     0     0");
  EXPECT_EQ(lines[66], "     0     0     0     0     0     0     0     0     0    45     0     0     0");
  EXPECT_EQ(lines[67], "     0     0     0     0     0     0     0     0     0100000     0     0     0");
  EXPECT_EQ(lines[68], zeros);  // uj = -4
  EXPECT_EQ(lines[100], masked);  // uj = 6, dechmk
}

TEST(TwoDFile, EmptyWhenTheDepthTableHasNoRow) {
  // nrow = 1: the writing line only; the file exists, empty, and stays open.
  auto& s = twod_state("EMPTY.2D");
  s.total.nrow = 1;
  const std::string console = console_of([] {
    rp::s2d971(1);
    if (!rec::is_open(rs::state().inout1.iu2d)) rec::fail("the 2-D file was closed");
  });
  EXPECT_EQ(console, "          writing to output file     EMPTY.2D    \n");
  EXPECT_TRUE(std::filesystem::exists("EMPTY.2D"));
  EXPECT_EQ(vsktest::slurp("EMPTY.2D"), "");
}

TEST(TwoDFile, FullDepthAndLongName) {
  // nrow = 400: 399 depth rows of 61 records. A 14-character name shows its
  // first 12 characters on the console; the file takes the whole name.
  auto& s = twod_state("FULLDEPTH.2DXY");
  s.total.nrow = 400;
  const std::string console = console_of([] { rp::s2d971(1); });
  EXPECT_EQ(console,
            "          writing to output file     FULLDEPTH.2D\n"
            "          output file   FULLDEPTH.2D   closed\n");
  EXPECT_EQ(lines_of(vsktest::slurp("FULLDEPTH.2DXY")).size(), 1u + 24339);
}

// ---------------------------------------------------------------------------
// Energy-angle spectrum files.

rs::RunState& spectrum_state(const char* name) {
  auto& s = rptest::fresh("SPEC");
  s.optc.imark = 1;
  s.inout1.fea(1) = name;
  std::remove(name);
  return s;
}

// A line of eight or four counters, I8 each.
std::string i8(std::initializer_list<int> v) {
  std::string t;
  char buf[16];
  for (int x : v) {
    std::snprintf(buf, sizeof buf, "%8d", x);
    t += buf;
  }
  return t + "\n";
}

TEST(SpectrumFile, NoMarkers) {
  auto& s = spectrum_state("NOMK.EA1");
  s.markp.nmark = 0;
  s.markp.imkf = 1;
  const std::string console = console_of([] { rp::sea971(1); });
  EXPECT_EQ(console, "          writing to output file     NOMK.EA1    \n");
  EXPECT_EQ(vsktest::slurp("NOMK.EA1"), " 0.0000E+00\n         0\n");
}

TEST(SpectrumFile, HandCheckedMarker) {
  // Marker 1: depth 250, de 10, emax 10 (nE = 3), angle bins of 5 up to 90,
  // sums 7, 9, 16 as given. Marker 2 was never crossed (msumt 0): left out.
  // Each counter holds its own address: stormc inward 100 e + a, outward
  // 1000 + 100 e + a; storm1 inward 2000 + 100 e + a, outward 3000 + 100 e + a.
  auto& s = spectrum_state("HAND.EA1");
  s.markp.nmark = 2;
  s.markp.imkf = 1;
  auto& mp = s.markp.markp;
  mp(1, 1) = 250.0, mp(1, 2) = 10.0, mp(1, 3) = 10.0, mp(1, 4) = 5.0, mp(1, 5) = 90.0;
  mp(2, 1) = 500.0, mp(2, 2) = 10.0, mp(2, 3) = 10.0, mp(2, 4) = 5.0, mp(2, 5) = 90.0;
  s.msum.msumf(1) = 7, s.msum.msumb(1) = 9, s.msum.msumt(1) = 16;
  for (int e = 1; e <= 3; ++e)
    for (int a = 1; a <= 22; ++a) {
      const int v = 100 * e + a;
      s.stormc.stormc(1, e, a, 1) = static_cast<std::int16_t>(v);
      s.stormc.stormc(1, e, a, 2) = static_cast<std::int16_t>(1000 + v);
      s.storm1.storm1(1, e, a, 1) = static_cast<std::int16_t>(2000 + v);
      s.storm1.storm1(1, e, a, 2) = static_cast<std::int16_t>(3000 + v);
      s.stormc.stormc(2, e, a, 1) = 1;  // marker 2: not written
    }
  std::string expected =
      " 0.0000E+00\n"
      "         2\n"
      "         1\n"
      " 0.2500E+03 0.1000E+02 0.1000E+02 0.5000E+01 0.9000E+02\n"
      "         7         9        16\n";
  for (int e = 1; e <= 3; ++e) {
    const int b = 100 * e;
    for (int half : {0, 2000})
      for (int a = 1; a <= 17; a += 4)
        expected += i8({half + b + a, half + b + a + 1, half + b + a + 2, half + b + a + 3,
                        half + 1000 + b + a, half + 1000 + b + a + 1, half + 1000 + b + a + 2,
                        half + 1000 + b + a + 3});
    expected += i8({b + 21, b + 22, 1000 + b + 21, 1000 + b + 22});
    expected += i8({2000 + b + 21, 2000 + b + 22, 3000 + b + 21, 3000 + b + 22});
  }
  console_of([] { rp::sea971(1); });
  EXPECT_EQ(vsktest::slurp("HAND.EA1"), expected);
  // The first counter lines as they read.
  const auto lines = lines_of(vsktest::slurp("HAND.EA1"));
  ASSERT_EQ(lines.size(), 5u + 36);
  EXPECT_EQ(lines[5], "     101     102     103     104    1101    1102    1103    1104");
  EXPECT_EQ(lines[10], "    2101    2102    2103    2104    3101    3102    3103    3104");
  EXPECT_EQ(lines[15], "     121     122    1121    1122");
  EXPECT_EQ(lines[16], "    2121    2122    3121    3122");
}

TEST(SpectrumFile, TwelveLinesPerEnergyBin) {
  // emax 100, de 10: nE = 12, 144 counter lines after the two heading lines.
  auto& s = spectrum_state("BINS.EA1");
  s.markp.nmark = 1;
  s.markp.markp(1, 2) = 10.0;
  s.markp.markp(1, 3) = 100.0;
  s.msum.msumt(1) = 1;
  console_of([] { rp::sea971(1); });
  EXPECT_EQ(lines_of(vsktest::slurp("BINS.EA1")).size(), 3u + 2 + 144);
}

TEST(SpectrumFile, LeftOpenUntilTheNextSpecies) {
  // The file of species 1 stays open after the call; opening the file of
  // species 2 on the same unit closes it, and both hold the same counts.
  auto& s = spectrum_state("OPEN.EA1");
  s.inout1.fea(2) = "OPEN.EA2";
  std::remove("OPEN.EA2");
  s.markp.nmark = 1;
  s.markp.markp(1, 2) = 10.0;
  s.markp.markp(1, 3) = 10.0;
  s.msum.msumt(1) = 2;
  s.stormc.stormc(1, 2, 2, 1) = 2;
  const std::string console = console_of([] {
    rp::sea971(1);
    if (!rec::is_open(rs::state().inout1.iuea)) rec::fail("the file of species 1 was closed");
    rp::sea971(2);
  });
  EXPECT_EQ(console,
            "          writing to output file     OPEN.EA1    \n"
            "          writing to output file     OPEN.EA2    \n");
  const std::string one = vsktest::slurp("OPEN.EA1");
  EXPECT_EQ(lines_of(one).size(), 3u + 2 + 36);
  EXPECT_EQ(one, vsktest::slurp("OPEN.EA2"));
}

}  // namespace
