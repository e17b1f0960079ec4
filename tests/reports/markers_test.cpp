// The marker flux tables: the crossing sums (which bins count), the table
// of one marker and direction (angle-bin pairs of both azimuth halves, the
// energy rows and the total row), which markers are listed, wide entries,
// and a whole section byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "tests/reports/states.h"
#include "tests/reports/support.h"
#include "vsk981/reports/oea971.h"

namespace {

using rptest::lines_of;
using rptest::report_text;

// One marker plane: depth 250, energy bins of de up to emax, angle bins of
// 5 degrees up to 90.
rs::RunState& marker_state(const char* stem, double de, double emax) {
  auto& s = rptest::fresh(stem);
  s.optc.imark = 1;
  s.markp.nmark = 1;
  s.markp.imkf = 1;
  auto& mp = s.markp.markp;
  mp(1, 1) = 250.0, mp(1, 2) = de, mp(1, 3) = emax, mp(1, 4) = 5.0, mp(1, 5) = 90.0;
  return s;
}

// A table line `(1X,22I4)`: column 1 the label, columns 2..21 zero but for
// the given (column, value) pairs, column 22 the total.
std::string flux_row(int label, std::initializer_list<std::pair<int, int>> cells, int total) {
  int v[23] = {};
  v[1] = label;
  v[22] = total;
  for (const auto& [j, x] : cells) v[j] = x;
  std::string line = " ";
  char buf[16];
  for (int j = 1; j <= 22; ++j) {
    std::snprintf(buf, sizeof buf, "%4d", v[j]);
    line += buf;
  }
  return line + "\n";
}

const std::string kLabelRow =
    "    0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18  19  20   0\n";

TEST(MarkerSums, OnlyTheEnergyAndAngleBins) {
  // emax 30, de 10: nE = 5; the sums take energy bins 2..4 and angle bins
  // 2..21 of both halves, not bin 1, angle bin 1, the totals of angle bin 22
  // or energy bin nE.
  auto& s = marker_state("MSUM", 10.0, 30.0);
  auto& c = s.stormc.stormc;
  auto& h = s.storm1.storm1;
  c(1, 2, 2, 1) = 3;   // counted
  c(1, 4, 21, 1) = 2;  // counted
  h(1, 3, 10, 1) = 4;  // counted
  h(1, 2, 3, 2) = 6;   // counted, backward
  c(1, 5, 2, 1) = 3;   // total bin nE
  c(1, 2, 22, 1) = 5;  // total over the angles
  c(1, 1, 5, 1) = 9;   // bin 1
  c(1, 3, 1, 1) = 8;   // angle bin 1
  c(2, 2, 2, 1) = 50;  // marker 2, not given
  report_text(rp::oea971);
  EXPECT_EQ(s.msum.msumf(1), 9);
  EXPECT_EQ(s.msum.msumb(1), 6);
  EXPECT_EQ(s.msum.msumt(1), 15);
  EXPECT_EQ(s.msum.msumt(2), 0);

  // Formed afresh each time: a second section prints the same sums.
  report_text(rp::oea971);
  EXPECT_EQ(s.msum.msumt(1), 15);
}

TEST(MarkerSums, NoMarkersNoHeading) {
  auto& s = marker_state("NONE", 10.0, 30.0);
  s.stormc.stormc(1, 2, 2, 1) = 3;
  s.markp.nmark = 0;
  EXPECT_EQ(report_text(rp::oea971), "");
  EXPECT_EQ(s.msum.msumt(1), 0);
  // A negative count: both headings, no table.
  s.markp.nmark = -1;
  EXPECT_EQ(report_text(rp::oea971),
            "\n\n\n     DIFFERENTIAL FLUX\n\n     PROJECTILES--FORWARD\n"
            "\n\n     PROJECTILES--BACKWARD\n");
}

TEST(FluxTables, HandCheckedSection) {
  // Forward sum 3 + 1 + 2 + 2 + 4 + 1 = 13 (not the totals, bin 1 or angle
  // bin 1), backward 6 (not its total row), both 19.
  // Forward table, nE = 5: the label row; energy bins 2, 3, 4 as rows 1, 2,
  // 3; the total row. Columns: 2..11 the pairs (2,3), ..., (20,21) of
  // stormc, 12..21 the same pairs of storm1, 22 the totals over the angles.
  auto& s = marker_state("FLUX", 10.0, 30.0);
  auto& c = s.stormc.stormc;
  auto& h = s.storm1.storm1;
  c(1, 2, 2, 1) = 3;    // column 2 of row 1
  c(1, 2, 3, 1) = 1;    // with it
  c(1, 2, 22, 1) = 5;   // row 1 total, with the storm1 total below
  h(1, 2, 22, 1) = 2;
  h(1, 2, 2, 1) = 2;    // column 12 of row 1
  c(1, 4, 21, 1) = 2;   // column 11 of row 3
  h(1, 3, 10, 1) = 4;   // column 16 (pair 10, 11) of row 2
  h(1, 3, 21, 1) = 1;   // column 21 of row 2
  c(1, 5, 2, 1) = 3;    // total row, column 2
  h(1, 5, 11, 1) = 7;   // total row, column 16
  c(1, 5, 22, 1) = 9;   // never filled by a run; the total row ends in 0
  c(1, 1, 5, 1) = 9;    // bin 1 is not printed
  c(1, 3, 1, 1) = 8;    // angle bin 1 belongs to no pair
  h(1, 2, 3, 2) = 6;    // backward: column 12 of row 1
  h(1, 5, 3, 2) = 6;    // backward total row
  const std::string marker_block_params =
      "\n\n\n"
      "     energy intervals(ev) = 0.100E+02       maximum energy(ev) = 0.300E+02\n"
      "     angular intervals(deg) = 0.500E+01     maximum angle(deg) = 0.900E+02\n"
      "\n"
      "     forward: 0-20 equivalent to 0 to 90 and 270 to 360\n"
      "     backward: 0-20 equivalent to 90 to 270\n"
      "\n";
  const std::string expected =
      "\n\n\n     DIFFERENTIAL FLUX\n\n     PROJECTILES--FORWARD\n"
      "\n\n     MARKER  1     DEPTH(A)= 0.2500E+03    SUM (THE GIVEN DIRECTION)=        13"
      "    SUM (BOTH DIRECTIONS)=        19\n" +
      marker_block_params + kLabelRow + flux_row(1, {{2, 4}, {12, 2}}, 7) +
      flux_row(2, {{16, 4}, {21, 1}}, 0) + flux_row(3, {{11, 2}}, 0) +
      flux_row(0, {{2, 3}, {16, 7}}, 0) +
      "\n\n     PROJECTILES--BACKWARD\n"
      "\n\n     MARKER  1     DEPTH(A)= 0.2500E+03    SUM (THE GIVEN DIRECTION)=         6"
      "    SUM (BOTH DIRECTIONS)=        19\n" +
      marker_block_params + kLabelRow + flux_row(1, {{12, 6}}, 0) + flux_row(2, {}, 0) +
      flux_row(3, {}, 0) + flux_row(0, {{12, 6}}, 0);
  EXPECT_EQ(report_text(rp::oea971), expected);
  EXPECT_EQ(s.msum.msumf(1), 13);  // 3 + 1 + 2 + 2 + 4 + 1
  EXPECT_EQ(s.markp.imkf, 0);
}

TEST(FluxTables, RowsByEnergyBins) {
  // The label row, one row per energy bin 2..nE-1 and the total row.
  const struct {
    double de, emax;
    int lines;  // nE
  } cases[] = {
      {10.0, 100.0, 12},  // nE = 12: ten energy rows labelled 1 to 10
      {30.0, 100.0, 5},   // 100/30 + 2 = 5.33, cut to 5: energy rows 1 to 3
      {10.0, 500.0, 52},  // the largest table the counters hold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emax / c.de);
    auto& s = marker_state("ROWS", c.de, c.emax);
    s.stormc.stormc(1, 2, 2, 1) = 1;
    const auto lines = lines_of(report_text(rp::oea971));
    // Headings (6 lines), marker line (3), parameters (9), then the table.
    ASSERT_EQ(static_cast<int>(lines.size()), 6 + 3 + 9 + c.lines + 3);  // backward: heading only
    EXPECT_EQ(lines[18] + "\n", kLabelRow);
    EXPECT_EQ(lines[19] + "\n", flux_row(1, {{2, 1}}, 0));
    EXPECT_EQ(lines[17 + c.lines].substr(0, 5), "    0");  // the total row
    EXPECT_EQ(lines[16 + c.lines].substr(0, 5), flux_row(c.lines - 2, {}, 0).substr(0, 5));
  }
}

TEST(FluxTables, MarkersListedByDirection) {
  // Marker 1 crossed only outward, marker 2 never, marker 3 both ways.
  auto& s = marker_state("LIST", 10.0, 30.0);
  s.markp.nmark = 3;
  auto& mp = s.markp.markp;
  for (int m = 2; m <= 3; ++m) mp(m, 1) = 250.0 * m, mp(m, 2) = 10.0, mp(m, 3) = 30.0;
  s.stormc.stormc(1, 2, 2, 2) = 1;
  s.stormc.stormc(3, 2, 2, 1) = 1;
  s.storm1.storm1(3, 3, 2, 2) = 1;
  const std::string t = report_text(rp::oea971);
  const auto forward = t.substr(0, t.find("PROJECTILES--BACKWARD"));
  const auto backward = t.substr(t.find("PROJECTILES--BACKWARD"));
  EXPECT_EQ(forward.find("MARKER  1"), std::string::npos);
  EXPECT_EQ(forward.find("MARKER  2"), std::string::npos);
  EXPECT_NE(forward.find("     MARKER  3     DEPTH(A)= 0.7500E+03    SUM (THE GIVEN DIRECTION)=         1"
                         "    SUM (BOTH DIRECTIONS)=         2\n"),
            std::string::npos);
  EXPECT_NE(backward.find("MARKER  1"), std::string::npos);
  EXPECT_EQ(backward.find("MARKER  2"), std::string::npos);
  EXPECT_NE(backward.find("MARKER  3"), std::string::npos);
}

TEST(FluxTables, WideEntries) {
  // Entries of 10000 or more fill I4 with asterisks, also a sum of two
  // counters beyond what one 2-byte counter holds (20000 + 20000).
  auto& s = marker_state("WIDE", 10.0, 30.0);
  s.stormc.stormc(1, 2, 2, 1) = 6000;
  s.stormc.stormc(1, 2, 3, 1) = 6000;
  s.storm1.storm1(1, 2, 2, 1) = 20000;
  s.storm1.storm1(1, 2, 3, 1) = 20000;
  s.stormc.stormc(1, 2, 4, 1) = 9999;
  const auto lines = lines_of(report_text(rp::oea971));
  EXPECT_EQ(lines[19].substr(0, 9), "    1****");
  EXPECT_EQ(lines[19].substr(9, 4), "9999");
  EXPECT_EQ(lines[19].substr(45, 4), "****");
  EXPECT_EQ(s.msum.msumf(1), 61999);
}

TEST(FluxTables, BeyondTheCounters) {
  // Marker 6 has no counters (its sums are 0 and it is not listed); a
  // marker with more energy bins than the counters hold (emax/de = 60)
  // prints the 52 rows they hold.
  auto& s = marker_state("BEYD", 10.0, 600.0);
  s.markp.nmark = 6;
  for (int m = 2; m <= 6; ++m) s.markp.markp(m, 2) = 10.0, s.markp.markp(m, 3) = 30.0;
  s.stormc.stormc(1, 52, 2, 1) = 2;
  const std::string t = report_text(rp::oea971);
  EXPECT_EQ(s.msum.msumf(1), 2);
  EXPECT_EQ(s.msum.msumt(6), 0);
  EXPECT_EQ(t.find("MARKER  6"), std::string::npos);
  const auto lines = lines_of(t);
  ASSERT_EQ(lines.size(), 6u + 3 + 9 + 52 + 3);
  // Bin 52: the energy labels run to 50 (bin 51), so its label is 0.
  EXPECT_EQ(lines[18 + 51] + "\n", flux_row(0, {{2, 2}}, 0));
}

}  // namespace
