// The channeling tables by entrance cell: the dechanneled counts with their
// rounding factor, the mean dechanneling depths, the scaling per 1000
// histories of the off-axis cells, the axis and masked cells, and the three
// tables byte for byte, with the masks of each surface orientation and
// (100) variant.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/reports/states.h"
#include "tests/reports/support.h"
#include "vsk981/reports/o2d971.h"
#include "vsk981/transport/loop.h"

namespace {

using rptest::report_text;

using Grid = int[13][13];  // [uj + 6][ui + 6]

// One printed table: its heading and 13 rows `(/,/,13I10)`, uj = -6 first.
std::string table(const char* title, const Grid& g) {
  std::string t = std::string("\n\n\n  ") + title + "\n\n\n";
  char buf[16];
  for (int r = 0; r < 13; ++r) {
    t += "\n\n";
    for (int c = 0; c < 13; ++c) {
      std::snprintf(buf, sizeof buf, "%10d", g[r][c]);
      t += buf;
    }
    t += "\n";
  }
  return t;
}

std::string tables(const Grid& channeled, const Grid& dechanneled, const Grid& depths) {
  return table("CHANNELED PARTICLES/NH  * 1000", channeled) +
         table("DECHANNELED PARTICLES/NH  * 1000", dechanneled) +
         table("MEAN DECHANNELING DEPTHS / CW", depths);
}

void set(Grid& g, int ui, int uj, int v) { g[uj + 6][ui + 6] = v; }

TEST(ChannelingTables, CellRules) {
  // 1000 histories, cw = 10, the (100) mask (|ui| + |uj| > 6 outside).
  auto& s = rptest::fresh("CHAN");
  s.initc.nh = 1000;
  s.iz.iz = 12;
  rptest::mask_cells(rptest::kMask100);
  auto& chan = s.chan.chan;
  auto& dechmp = s.dechan.dechmp;
  // (2, 3): 30 stayed channeled, 12 dechanneled in interval 4: 30, 12 per
  // 1000 and the mean depth a = 12/12 cw 4 = 40, 4 intervals.
  chan(2, 3, 1) = 30;
  dechmp(4, 2, 3) = 12.0;
  // (-3, 2): channeled ions, none dechanneled: 100000.
  chan(-3, 2, 1) = 5;
  // (1, -1): 2.9996 weighted events in interval 3 count 3 (a total within
  // 0.001 of a whole number); the mean weighs with the same events: a =
  // 2.9996/2.9996 cw 3 = 3 cw, 3 intervals.
  dechmp(3, 1, -1) = 2.9996;
  // (5, 1): 1 event in interval 2 and 3 in interval 5: n = 4, a = (1/4 2 +
  // 3/4 5) cw = 4.25 cw: 4 intervals.
  dechmp(2, 5, 1) = 1.0;
  dechmp(5, 5, 1) = 3.0;
  // (-1, 5): 2 events of weight 0.6 in intervals 1 and 2 add up to 1.2:
  // n = 1 (1 per 1000), mean a = (0.6/1.2 1 + 0.6/1.2 2) cw = 1.5 cw: 1.
  dechmp(1, -1, 5) = 0.6;
  dechmp(2, -1, 5) = 0.6;
  // Axis cell (0, 3), filled here by hand (no ion enters it): counts
  // unscaled, 7 and 2; mean depth a = 2/2 cw 2: 2.
  chan(0, 3, 1) = 7;
  dechmp(2, 0, 3) = 2.0;
  // (3, -3): nothing. (-6, -6), (4, -4): masked.

  Grid c1 = {}, c2 = {}, dk = {};
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui)
      if (rptest::kMask100[uj + 6][ui + 6] == '-') {
        set(c1, ui, uj, -1);
        set(c2, ui, uj, -1);
        set(dk, ui, uj, -1);
      }
  set(c1, 2, 3, 30), set(c2, 2, 3, 12), set(dk, 2, 3, 4);
  set(c1, -3, 2, 5), set(dk, -3, 2, 100000);
  set(c2, 1, -1, 3), set(dk, 1, -1, 3);
  set(c2, -1, 5, 1), set(dk, -1, 5, 1);
  set(c2, 5, 1, 4), set(dk, 5, 1, 4);
  set(c1, 0, 3, 7), set(c2, 0, 3, 2), set(dk, 0, 3, 2);
  EXPECT_EQ(report_text(rp::channeling_tables), tables(c1, c2, dk));

  // The completed values stay for the 2-D distribution file; the events do not change.
  EXPECT_EQ(chan(2, 3, 2), 12);
  EXPECT_EQ(s.dechan.dechmk(-3, 2), 100000);
  EXPECT_EQ(chan(-6, -6, 1), -1);
  EXPECT_EQ(dechmp(3, 1, -1), 2.9996);
}

TEST(ChannelingTables, SplitWeightsCountOverTheCell) {
  // Split copies of weight 1/2 dechanneling in one cell (1000 histories, cw =
  // 1): two in interval 10, one each in 20, 399 and 400, so 1, 0.5, 0.5 and
  // 0.5 by interval. The cell's total 2.5 counts 2 dechanneled ions (taken
  // interval by interval only the 1 of interval 10 would count), and the mean
  // over the same weights is (1 10 + 0.5 20 + 0.5 399 + 0.5 400)/2.5 =
  // 419.5/2.5 = 167.8: interval 167 (divided by the 1 whole ion it would be
  // 419.5, beyond the 400 intervals). With 4 halves more in interval 30 the
  // total 4.5 counts 4, the mean 479.5/4.5 = 106.6: 106.
  auto& s = rptest::fresh("HALF");
  s.initc.nh = 1000;
  s.cwidth.cw = 1.0;
  auto& dechmp = s.dechan.dechmp;
  dechmp(10, 2, -2) = 0.5 + 0.5;
  dechmp(20, 2, -2) = 0.5;
  dechmp(399, 2, -2) = 0.5;
  dechmp(400, 2, -2) = 0.5;
  s.chan.chan(2, -2, 1) = 3;  // three ions of the cell stayed channeled
  report_text(rp::channeling_tables);
  EXPECT_EQ(s.chan.chan(2, -2, 2), 2);
  EXPECT_EQ(s.dechan.dechmk(2, -2), 167);
  EXPECT_EQ(s.chan.chan(2, -2, 1), 3);

  auto& t = rptest::fresh("HAL2");
  t.initc.nh = 1000;
  t.cwidth.cw = 1.0;
  t.dechan.dechmp(10, 2, -2) = 1.0;
  t.dechan.dechmp(20, 2, -2) = 0.5;
  t.dechan.dechmp(30, 2, -2) = 2.0;
  t.dechan.dechmp(399, 2, -2) = 0.5;
  t.dechan.dechmp(400, 2, -2) = 0.5;
  report_text(rp::channeling_tables);
  EXPECT_EQ(t.chan.chan(2, -2, 2), 4);
  EXPECT_EQ(t.dechan.dechmk(2, -2), 106);
}

TEST(ChannelingTables, WholeCountsAsTheyAre) {
  // Whole counts give the sum of the intervals, also beyond 1000 ions in a
  // cell (a factor 1.001 on the total would make 1000 ions 1001); with nh =
  // 1000 the table prints the count itself. Interval 5 holds 999 ions,
  // interval 6 holds 1: mean (999 5 + 6)/1000 = 5.001, 5.
  auto& s = rptest::fresh("WHOL");
  s.initc.nh = 1000;
  s.dechan.dechmp(5, 3, 1) = 999.0;
  s.dechan.dechmp(6, 3, 1) = 1.0;
  s.dechan.dechmp(7, -3, -1) = 600.5;  // 600 whole ions and a half
  report_text(rp::channeling_tables);
  EXPECT_EQ(s.chan.chan(3, 1, 2), 1000);
  EXPECT_EQ(s.dechan.dechmk(3, 1), 5);
  EXPECT_EQ(s.chan.chan(-3, -1, 2), 600);
  EXPECT_EQ(s.dechan.dechmk(-3, -1), 7);
}

TEST(ChannelingTables, PerThousandHistoriesTruncates) {
  // 400 histories: 3 channeled ions are 7.5 per 1000, printed 7; 1 dechanneled 2.5 -> 2.
  auto& s = rptest::fresh("C400");
  s.initc.nh = 400;
  s.chan.chan(3, 3, 1) = 3;
  s.dechan.dechmp(10, 3, 3) = 1.0;
  report_text(rp::channeling_tables);
  EXPECT_EQ(s.chan.chan(3, 3, 1), 7);
  EXPECT_EQ(s.chan.chan(3, 3, 2), 2);
  EXPECT_EQ(s.dechan.dechmk(3, 3), 10);
}

TEST(ChannelingTables, MasksOfEachOrientation) {
  // Whatever the orientation and (100) variant, the masked cells print -1
  // in all three tables and the others their values; one cell entered by
  // 40 ions of 200 histories (200 per 1000), 10 of them dechanneled in
  // interval 3 (50 per 1000, depth 3), in a cell inside every region.
  const struct {
    const char* what;
    rptest::MaskPicture& mask;
  } cases[] = {
      {"(100), i110 = 1", rptest::kMask100Strip},
      {"(100), i110 = 0", rptest::kMask100},
      {"(110)", rptest::kMask110},
      {"(111)", rptest::kMask111},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& s = rptest::fresh("MASK");
    s.initc.nh = 200;
    rptest::mask_cells(c.mask);
    s.chan.chan(2, -1, 1) = 40;
    s.dechan.dechmp(3, 2, -1) = 10.0;
    Grid c1 = {}, c2 = {}, dk = {};
    int masked = 0;
    for (int r = 0; r < 13; ++r)
      for (int col = 0; col < 13; ++col)
        if (c.mask[r][col] == '-') c1[r][col] = c2[r][col] = dk[r][col] = -1, ++masked;
    set(c1, 2, -1, 200), set(c2, 2, -1, 50), set(dk, 2, -1, 3);
    EXPECT_EQ(report_text(rp::channeling_tables), tables(c1, c2, dk));
    EXPECT_GT(masked, 0);
  }
}

TEST(ChannelingTables, PicturesAreTheSetUpMasks) {
  // The mask pictures of these tests are the masks the set-up of the
  // dechanneling statistics makes for each orientation class and variant.
  const struct {
    const char* what;
    int cls, i110;
    rptest::MaskPicture& mask;
  } cases[] = {
      {"(100), i110 = 1", 1, 1, rptest::kMask100Strip},
      {"(100), i110 = 0", 1, 0, rptest::kMask100},
      {"(110)", 2, 0, rptest::kMask110},
      {"(111)", 3, 0, rptest::kMask111},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rs::reset();
    auto& s = rs::state();
    s.i110.i110 = c.i110;
    tr::set_masks(c.cls);
    for (int uj = -6; uj <= 6; ++uj)
      for (int ui = -6; ui <= 6; ++ui) {
        const bool masked = c.mask[uj + 6][ui + 6] == '-';
        EXPECT_EQ(s.dechan.dechmk(ui, uj) == -1, masked) << "cell " << ui << " " << uj;
        EXPECT_EQ(s.chan.chan(ui, uj, 1) == -1, masked) << "cell " << ui << " " << uj;
        EXPECT_EQ(s.chan.chan(ui, uj, 2) == -1, masked) << "cell " << ui << " " << uj;
      }
  }
}

}  // namespace
