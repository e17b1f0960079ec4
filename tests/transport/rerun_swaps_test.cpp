// Damaged rerun files: the rerun files of short runs of the four fixtures
// that the fuzzing harness continues (B10S: splitting; BF2O: a molecule,
// a layer and marker statistics; B10M: dechanneling by entrance cell, 2-D
// maps, marker files; B10D: damage accumulation), with every pair of
// neighbouring lines exchanged in turn and read by the continued run. Each
// exchange is refused, naming unit and file, or reads to the same state, or
// is one that no record of the file can prove wrong, and then changes only
// that record: two lines of the histories by depth interval (n2), two cells
// of one depth row of the 2-D maps, two rows of entrance cells of one depth
// interval (dechmp), two depth intervals of the dechanneling by species
// (dechf) when split weights have left fractions that the entrance-cell
// table does not keep, the lines of two marker planes, two depth intervals
// of the damage profile (storc1).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/child.h"
#include "../support/scratch.h"
#include "../support/textfiles.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "support.h"
#include "vsk981/setup/in981.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/rerun.h"
#include "vsk981/transport/rerun_check.h"
#include "vsk981/transport/tables.h"

namespace {

using vsktest::joined;
using vsktest::split_lines;
using vsktest::with_field;

struct Base {
  const char* stem;
  const char* folder;  // of the fixture, below the source tree
};

// The fuzzing harness's rerun base of a fixture: a first run of at most 6
// histories (and 6 per dose step) that writes its rerun file; the continued
// run input asks for 6 more.
struct Made {
  std::string cont;  // continued run input file
  std::string st;    // rerun file of the first run
};

Made make_base(const Base& b, bool no_splitting = false) {
  const std::string dir = std::string(VSK_SOURCE_DIR) + "/" + b.folder + "/";
  const std::string stem = b.stem;
  std::vector<std::string> dat = split_lines(vsktest::slurp(dir + stem + ".DAT"));
  if (no_splitting) dat.back() = "    0    0    0   10";  // record 38
  const int nspec = std::stoi(dat[3].substr(0, 5));
  const std::size_t r8 = 7 + 3 * (nspec - 1), r11 = 10 + 3 * (nspec - 1);
  const int nh = std::min(std::stoi(dat[r11].substr(10, 10)), 6);
  dat[r11] = with_field(dat[r11], 10, 10, std::to_string(nh));
  dat[r8] = with_field(dat[r8], 10, 10, std::to_string(std::min(std::stoi(dat[r8].substr(10, 10)), 6)));
  std::vector<std::string> first = dat, cont = dat;
  first[2] = with_field(with_field(first[2], 19, 5, "1"), 24, 5, "0");
  vsktest::spit(stem + ".DAT", joined(first));
  const auto r = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(dir + stem + ".IN"));
  EXPECT_EQ(r.status, 0) << r.err;
  cont[2] = with_field(with_field(cont[2], 19, 5, "1"), 24, 5, "1");
  cont[r11] = with_field(cont[r11], 10, 10, std::to_string(nh + 6));
  Made m{joined(cont), vsktest::slurp(stem + ".ST")};
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
  return m;
}

// The records of the rerun file as line ranges [first, end), 0-based, for the
// run's switches.
struct Sections {
  std::size_t n2 = 1321, dechf = 0, dechmp = 0, maps = 0, marker_planes = 0, storc1 = 0, end = 0;
  std::size_t nmark = 0;
};

Sections sections(const rs::RunState& st, std::size_t lines) {
  Sections s;
  std::size_t at = s.n2 + 50;
  if (st.iz.iz > 9) {
    s.dechf = at + 1;
    s.dechmp = s.dechf + 1200;
    at = s.dechmp + 5200 + 13;
  }
  if (st.optc.iprint != 0) {
    s.maps = at;
    at += 25200;
  }
  if (st.optc.imark != 0) {
    s.nmark = static_cast<std::size_t>(st.markp.nmark);
    s.marker_planes = at + 1;
    at = s.marker_planes + s.nmark + 1144 * s.nmark;
  }
  s.storc1 = at;
  s.end = at + 400;
  EXPECT_EQ(s.end, lines);
  return s;
}

class RerunSwaps : public ::testing::TestWithParam<Base> {
 protected:
  vsktest::ScratchDir dir_;
};

// The continued run as far as the rerun read: the run input read, the run
// constants (and entrance-cell masks) set up, the seed as ixf.
void continued_run(const std::string& stem, const Made& base) {
  rs::reset();
  tr::reset_tables();
  tr::reset_loop();
  vsktest::spit(stem + ".DAT", base.cont);
  rs::RunState& st = rs::state();
  st.inout.iuinp = 7;
  st.inout.finp.assign(stem + ".DAT");
  vsktest::captured([] { vsk::in981(); });
  tr::setup_constants();
  st.rand.ixf = st.initc.ix0;
}

TEST_P(RerunSwaps, EveryNeighbouringPairExchanged) {
  const Base& b = GetParam();
  const std::string stem = b.stem, file = stem + ".ST";
  const Made base = make_base(b);
  continued_run(stem, base);
  rs::RunState& st = rs::state();
  // Whole run states live on the heap: each is several megabytes.
  const auto start = std::make_unique<const rs::RunState>(st);

  std::int32_t irea = 1, unit = 14, nhdone = 0;
  rec::Text<14> fn;
  fn.assign(file);
  auto read = [&](const std::string& text) {
    vsktest::spit(file, text);
    st = *start;
    irea = 1;
    nhdone = 0;
    tr::rea971(irea, unit, fn, nhdone);
  };
  read(base.st);  // the file as written is accepted
  const auto want_state = std::make_unique<const rs::RunState>(st);
  const rs::RunState& want = *want_state;
  const std::int32_t want_done = nhdone;

  const std::vector<std::string> lines = split_lines(base.st);
  const Sections sec = sections(*start, lines.size());
  auto within = [](std::size_t i, std::size_t first, std::size_t end, std::size_t block) {
    return first != 0 && i >= first && i + 1 < end && (i - first) / block == (i + 1 - first) / block;
  };
  int refused = 0, same = 0, unprovable = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == lines[i + 1]) continue;
    std::vector<std::string> swapped = lines;
    std::swap(swapped[i], swapped[i + 1]);
    const std::string where = stem + ": lines " + std::to_string(i + 1) + " and " + std::to_string(i + 2);
    try {
      read(joined(swapped));
    } catch (const rec::Error& e) {
      ++refused;
      const std::string m = e.what();
      EXPECT_NE(m.find(", unit 14, file " + file), std::string::npos) << where << ": " << m;
      rec::close(unit);
      continue;
    }
    if (st == want && nhdone == want_done) {
      ++same;
      continue;
    }
    // What no record of the file can prove: the state differs in that record alone.
    auto got_state = std::make_unique<rs::RunState>(st);
    rs::RunState& got = *got_state;
    if (within(i, sec.n2, sec.n2 + 50, 50)) {
      got.n2 = want.n2;
    } else if (within(i, sec.dechf, sec.dechmp, 400) && (st.split.nsplmx != 0 || st.split.vz2 <= 1.0)) {
      got.dechan.dechf = want.dechan.dechf;  // split weights: dechmp has lost its fractions
    } else if (within(i, sec.dechmp, sec.dechmp + 5200, 13)) {
      got.dechan.dechmp = want.dechan.dechmp;
    } else if (within(i, sec.maps, sec.maps + 25200, 63)) {
      got.stor21 = want.stor21;
      got.stor22 = want.stor22;
    } else if (within(i, sec.marker_planes, sec.marker_planes + sec.nmark, sec.nmark)) {
      got.markp = want.markp;
    } else if (within(i, sec.storc1, sec.end, 400)) {
      got.storc1 = want.storc1;
    } else {
      ADD_FAILURE() << where << " read to another state:\n" << lines[i] << "\n" << lines[i + 1];
      continue;
    }
    EXPECT_TRUE(got == want && nhdone == want_done) << where << " changed more than its record";
    ++unprovable;
  }
  std::printf("%s: %zu lines, %d exchanges refused, %d read the same, %d not provable\n", stem.c_str(), lines.size(),
              refused, same, unprovable);
  EXPECT_GT(refused, 300);
}

INSTANTIATE_TEST_SUITE_P(Bases, RerunSwaps,
                         ::testing::Values(Base{"B10S", "tests/fixtures"}, Base{"BF2O", "tests/fixtures"},
                                           Base{"B10M", "tests/reports/fixtures"},
                                           Base{"B10D", "tests/reports/fixtures"}),
                         [](const auto& info) { return std::string(info.param.stem); });

// Each condition of a sound state, broken by one edited line of a short
// run's rerun file (B10M for every record but the damage profile, B10D for
// that), with its exact message. Values in messages are those read.
TEST(RerunChecks, EachConditionRefusedWithItsValues) {
  vsktest::ScratchDir dir;
  struct Loaded {
    std::string stem;
    Made base;
    std::vector<std::string> lines;
    Sections sec;
    std::unique_ptr<rs::RunState> want;  // the file as written, read
  };
  auto load = [](const Base& b, bool no_splitting = false) {
    Loaded l{b.stem, make_base(b, no_splitting), {}, {}, nullptr};
    l.lines = split_lines(l.base.st);
    continued_run(l.stem, l.base);
    l.sec = sections(rs::state(), l.lines.size());
    vsktest::spit(l.stem + ".ST", l.base.st);
    std::int32_t irea = 1, unit = 14, nhdone = 0;
    rec::Text<14> fn;
    fn.assign(l.stem + ".ST");
    tr::rea971(irea, unit, fn, nhdone);
    l.want = std::make_unique<rs::RunState>(rs::state());
    return l;
  };
  const Loaded m = load(Base{"B10M", "tests/reports/fixtures"});
  const Loaded d = load(Base{"B10D", "tests/reports/fixtures"});
  const Loaded whole = load(Base{"B10M", "tests/reports/fixtures"}, true);  // weights of 1: dechmp keeps every event
  const rs::RunState& ww = *whole.want;
  const rs::RunState& w = *m.want;
  ASSERT_EQ(w.initc.nspec, 1);
  ASSERT_EQ(m.lines[103], "                   6");  // nhdone
  const auto v = [](double x) { return tr::rerun_value(x); };
  const auto e15 = [](double x) { return rec::format_e(x, 15, 8); };
  const auto i2s = [](long long x) { return std::to_string(x); };
  auto field = [](const std::string& line, std::size_t start, std::size_t width, const std::string& text) {
    return with_field(line, start, width, text);
  };
  // A depth row, lateral column and entrance cells with something in them.
  int row = 0;
  for (int i = 1; i <= 400 && row == 0; ++i)
    if (w.stor22.par2d(i, 1) > 0.0) row = i;
  ASSERT_GT(row, 0);
  const std::size_t cell = m.sec.maps + static_cast<std::size_t>(row - 1) * 63 + (1 + 32);  // (row, j = 1)
  int ie = 0;  // an energy bin below the total bin of marker 1 with crossings (storm1, inward)
  const int ne = static_cast<int>(w.markp.markp(1, 3) / w.markp.markp(1, 2) + 2.0);
  for (int e = 2; e < ne && ie == 0; ++e)
    if (w.storm1.storm1(1, e, 22, 1) > 0) ie = e;
  ASSERT_GT(ie, 0);
  int ia = 1;
  while (w.storm1.storm1(1, ie, ia, 1) == 0) ++ia;
  const std::size_t bin = m.sec.marker_planes + m.sec.nmark + static_cast<std::size_t>((ie - 1) * 22 + (ia - 1));
  const std::size_t chan = m.sec.dechmp + 5200, dechf = m.sec.dechmp - 1200;
  // Stopped atoms by depth, and by path length without those of one interval.
  int path_row = 0;
  double stopped = 0.0, path_left = 0.0;
  for (int i = 1; i <= 400; ++i) {
    stopped += w.storc.storc(i, 7);
    if (path_row == 0 && w.storc.storc(i, 10) > 0.0) {
      path_row = i;
      continue;
    }
    path_left += w.storc.storc(i, 10);
  }
  ASSERT_GT(path_row, 0);
  double by_cell = 0.0;  // dechanneling at depth interval 1, by entrance cell, with weights of 1
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui) by_cell += ww.dechan.dechmp(1, ui, uj);
  const std::size_t whole_dechf = whole.sec.dechmp - 1200;
  double par_row = 0.0;  // the stopped ions of the map row with one more in lateral interval 1
  for (int j = -32; j <= 30; ++j)
    par_row += j == 1 ? std::strtod(e15(w.stor22.par2d(row, 1) + 1.0).c_str(), nullptr) : w.stor22.par2d(row, j);
  const std::size_t path_line = 121 + 3 * static_cast<std::size_t>(path_row - 1) + 2;  // columns 9 to 12

  struct Case {
    const char* name;
    const Loaded& base;
    std::size_t line;
    std::string text;
    std::string condition;
  };
  const Case cases[] = {
      {"two table entries of the generator exchanged", m, 1, m.lines[2],
       "generator state off the sequence of the seed ixf = 147483647 (no number of draws below 1.09e+17 gives it)"},
      {"a carry at the generator's modulus", m, 98, rec::format_e(16777214.0 / 16777216.0, 80, 73),
       "generator state with c = " + v(16777214.0 / 16777216.0) + ", not below cm = 16777213/16777216"},
      {"lag indices 65 apart", m, 102, field(m.lines[102], 0, 80, i2s(w.raset1.i97 == 1 ? 97 : w.raset1.i97 - 1)),
       "generator state with i97 = " + i2s(w.raset1.i97) + ", j97 = " + i2s(w.raset1.i97 == 1 ? 97 : w.raset1.i97 - 1) +
           ", not 64 apart (modulo 97) as the generator keeps them"},
      {"icc", m, 104, field(m.lines[104], 0, 15, "1"), "icc = 1, a counter that no run changes (0)"},
      {"fewer closest-approach passes than scattering calculations", m, 104, field(m.lines[104], 30, 15, "5"),
       "icmit = 5 below icm = " + i2s(w.iterc.icm) +
           ": every scattering-angle calculation makes at least one pass of the closest-approach iteration"},
      {"vacancies without their recoils", m, 121, field(m.lines[121], 0, 15, e15(w.storc.storc(1, 1) + 1.0)),
       "storc(1, 1) = " + v(w.storc.storc(1, 1) + 1.0) + " vacancies and storc(1, 6) = " + v(w.storc.storc(1, 6)) +
           " recoils differ: every displacement books both alike"},
      {"a path length below 0", m, 123, field(m.lines[123], 15, 15, e15(-1.0)), "storc(1, 10) = -1 below 0"},
      {"stopped atoms of a second species", m, 122, field(m.lines[122], 45, 15, e15(2.0)),
       "storc(1, 8) = 2 for species 2, beyond the 1 species of the run"},
      {"a stopped atom without its path length", m, path_line, field(m.lines[path_line], 15, 15, e15(0.0)),
       "species 1: " + v(stopped) + " atoms stopped by their depth (storc column 7) and " + v(path_left) +
           " by their path length (column 10): every stopped atom is booked in both"},
      {"a sum of squares below 0", m, 105, field(m.lines[105], 25, 25, rec::format_e(-1.0, 25, 18, 'D')),
       "sum(1, 2) = -1 below 0, a sum of even powers"},
      {"a first moment beyond its second", m, 105, field(m.lines[105], 0, 25, rec::format_e(1e12, 25, 18, 'D')),
       "moment sums of species 1 that no stopping points give: sum(1, 1) = " + v(1e12) + " with sum(1, 2) = " +
           v(w.sum.sum(1, 2)) + " and the stopped weight " + v([&] {
             double s = 0.0;
             for (int i = 1; i <= 400; ++i) s += w.storc.storc(i, 7);
             return s;
           }()) + " of the species (storc column 7 over nat) (its square is at most their product)"},
      {"moments of a second species", m, 109, field(m.lines[109], 0, 25, rec::format_e(3.0, 25, 18, 'D')),
       "sum(2, 1) = 3 for species 2, beyond the 1 species of the run"},
      {"backscattered energy beyond the ions' own", m, 118, field(m.lines[118], 30, 12, rec::format_e(9.9e307, 12, 5)),
       "eback(1) = " + v(9.9e307) + " eV, beyond the " + v((10000.0 + 2.8 + 2.8) * 13) +
           " eV that the atoms of 2 nhdone + 1 = 13 ions can have brought"},
      {"an energy deposit beyond the ions' own", m, 121, field(m.lines[121], 15, 15, e15(-2e6)),
       "storc(1, 2) = " + v(-2e6) + " eV, beyond the " + v((10000.0 + 2.8 + 2.8) * 13) +
           " eV that the atoms of 2 nhdone + 1 = 13 ions can have brought"},
      {"momentum of backscattered atoms", m, 120, field(m.lines[120], 54, 12, rec::format_e(1.0, 12, 5)),
       "pback = 1, a sum that no run fills (0)"},
      {"backscattered atoms without energy", m, 118,
       field(field(m.lines[118], 10, 10, "1"), 30, 12, rec::format_e(0.0, 12, 5)),
       "nback(1) = 1 backscattered atoms with the energy eback(1) = 0"},
      {"transmitted atoms without energy", m, 120,
       field(field(m.lines[120], 20, 10, "2"), 42, 12, rec::format_e(0.0, 12, 5)),
       "ntrans = 2 transmitted atoms with the energy etrans = 0"},
      {"collisions beyond the scattering calculations", m, 120, field(m.lines[120], 0, 10, "2147480000"),
       "ncoll = 2147480000 weighted collisions, more than the 2 atoms that each of the icm = " + i2s(w.iterc.icm) +
           " scattering-angle calculations can add"},
      {"more atoms backscattered than histories", m, 118,
       field(field(m.lines[118], 10, 10, "147483647"), 30, 12, rec::format_e(1e4, 12, 5)),
       v(stopped + (w.countc.ntrans + 147483647.0)) +
           " atoms stopped, backscattered or transmitted, more than the 13 atoms of the 2 nhdone + 1 = 13 ions that "
           "the nhdone = 6 histories can have started"},
      {"a deeper interval entered by more histories", m, 1321, field(m.lines[1321], 10, 10, i2s(w.n2.n2(1) + 1)),
       "n2(2) = " + i2s(w.n2.n2(1) + 1) + " above n2(1) = " + i2s(w.n2.n2(1)) +
           ": every history enters depth interval 1 first"},
      {"interval 1 entered by more histories than done", m, 1321, field(m.lines[1321], 0, 10, "100"),
       "n2(1) = 100 histories, more than the 2 nhdone + 1 = 13 that the nhdone = 6 histories done can count"},
      {"a mode number without dechanneling records", m, m.sec.dechmp - 1201, field(m.lines[m.sec.dechmp - 1201], 0, 5, "5"),
       "iz = 5 with the dechanneling records, which only mode numbers above 9 write"},
      {"a negative dechanneling weight", m, dechf, field(m.lines[dechf], 0, 15, e15(-2.0)), "dechf(1, 1) = -2 below 0"},
      {"dechanneling in an entrance cell of index 0", m, m.sec.dechmp, field(m.lines[m.sec.dechmp], 36, 6, "3."),
       "dechmp(1, 0, -6) = 3 in an entrance cell that no ion enters (an index 0)"},
      {"dechanneling by species without its entrance cell", whole, whole_dechf,
       field(whole.lines[whole_dechf], 0, 15, e15(by_cell + 4.0)),
       "dechanneling events at depth interval 1: " + v(by_cell) + " by entrance cell (dechmp), " +
           v(by_cell + 4.0 + ww.dechan.dechf(1, 2) + ww.dechan.dechf(1, 3)) +
           " by species (dechf); every event is booked in both"},
      {"more dechanneled atoms than histories", m, dechf, field(m.lines[dechf], 0, 15, e15(1000.0)),
       "dechf(1, 1) = 1000 atoms, more than the 13 atoms of 2 nhdone + 1 = 13 ions"},
      {"a channeled count below 0", m, chan + 7, field(m.lines[chan + 7], 42, 6, "-2"), "chan(1, 1, 1) = -2 below 0"},
      {"a channeled count in an entrance cell of index 0", m, chan + 6, field(m.lines[chan + 6], 0, 6, "4"),
       "chan(-6, 0, 1) = 4 in an entrance cell that no ion enters (an index 0)"},
      {"a map cell in lateral interval 0", m, cell - 1,
       field(field(m.lines[cell - 1], 0, 15, e15(1.0)), 45, 15, e15(1.0)),
       "vac2d(" + i2s(row) + ", 0) = 1 in a lateral interval that nothing fills (-32, -31, -1, 0)"},
      {"map vacancies without their recoils", m, cell, field(m.lines[cell], 0, 15, e15(w.stor21.vac2d(row, 1) + 1.0)),
       "vac2d(" + i2s(row) + ", 1) = " + v(w.stor21.vac2d(row, 1) + 1.0) + " vacancies and rec2d(" + i2s(row) +
           ", 1) = " + v(w.stor22.rec2d(row, 1)) + " recoils differ: every displacement books both alike"},
      {"a map row beyond its depth interval", m, cell, field(m.lines[cell], 60, 15, e15(w.stor22.par2d(row, 1) + 1.0)),
       "par2d at depth interval " + i2s(row) + " adds up to " + v(par_row) + ", the stopped atoms of storc holds " +
           v(w.storc.storc(row, 7)) + ": the map books what the depth histograms book"},
      {"a marker plane without energy bins", m, m.sec.marker_planes,
       field(m.lines[m.sec.marker_planes], 15, 15, e15(0.0)), "marker plane 1: energy bin width de = 0 not above 0"},
      {"a crossing in energy bin 1", m, m.sec.marker_planes + m.sec.nmark,
       field(m.lines[m.sec.marker_planes + m.sec.nmark], 0, 20, "1"),
       "storm1(1, 1, 1, 1) = 1 in an energy bin that no crossing reaches (2 to " + i2s(ne) + ")"},
      {"an angle bin beyond its total", m, bin, field(m.lines[bin], 0, 20, i2s(w.storm1.storm1(1, ie, ia, 1) + 1)),
       "storm1(1, " + i2s(ie) + ", 22, 1) = " + i2s(w.storm1.storm1(1, ie, 22, 1)) + ", not the total " +
           i2s(w.storm1.storm1(1, ie, 22, 1) + 1) + " of the angle bins of its energy bin"},
      {"vacancy and interstitial profiles apart", d, d.sec.storc1,
       field(d.lines[d.sec.storc1], 15, 15, e15(d.want->storc1.storc1(401) + 1.0)),
       "storc1(1) = " + v(d.want->storc1.storc1(1)) + " and storc1(401) = " + v(d.want->storc1.storc1(401) + 1.0) +
           " differ: the damage profile books its vacancies and interstitials alike"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.base.lines;
    ASSERT_NE(lines.at(c.line), c.text) << c.name;
    lines[c.line] = c.text;
    continued_run(c.base.stem, c.base.base);
    const std::string file = c.base.stem + ".ST";
    vsktest::spit(file, joined(lines));
    std::int32_t irea = 1, unit = 14, nhdone = 0;
    rec::Text<14> fn;
    fn.assign(file);
    try {
      tr::rea971(irea, unit, fn, nhdone);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const rec::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.condition + ", unit 14, file " + file) << c.name;
    }
    rec::close(unit);
  }
}

}  // namespace
