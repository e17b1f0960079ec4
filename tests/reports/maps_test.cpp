// The two-dimensional maps: normalisation in place by inorm, the row scan
// (scales and printed depth) and its end rules, the column labels, the
// lateral moments of a small distribution worked out by hand, and a whole
// 2-D section byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "tests/reports/states.h"
#include "tests/reports/support.h"
#include "vsk981/reports/o2d971.h"

namespace {

using rptest::lines_of;
using rptest::report_text;

// The settings of the map cases: cw = 10 and cwsc = 10 (row labels 1, 2,
// 3, ...), cwh = 2 and cwhsc = 1 (column labels -60, -56, ..., 60), 2-D
// statistics on.
rs::RunState& maps_state(const char* stem) {
  auto& s = rptest::fresh(stem);
  s.optc.iprint = 1;
  s.cwidth.cw = 10.0;
  s.cwidth.cwsc = 10.0;
  s.cwidth.cwh = 2.0;
  s.cwidth.cwhsc = 1.0;
  return s;
}

// A printed map row `(1X,I3,31I4)`: label d and the 31 cells, zero but for
// the given (print column, value) pairs.
std::string map_row(int d, std::initializer_list<std::pair<int, int>> cells) {
  int v[32] = {};
  for (const auto& [j, x] : cells) v[j] = x;
  char buf[16];
  std::snprintf(buf, sizeof buf, " %3d", d);
  std::string line = buf;
  for (int j = 1; j <= 31; ++j) {
    std::snprintf(buf, sizeof buf, "%4d", v[j]);
    line += buf;
  }
  return line + "\n";
}

const std::string kLabels =
    "     -60 -56 -52 -48 -44 -40 -36 -32 -28 -24 -20 -16 -12  -8  -4   0   4   8  12  16  20  24"
    "  28  32  36  40  44  48  52  56  60\n";

TEST(Maps, LateralMomentsOfASmallDistribution) {
  // cwh = 2, tot = 6: w = x cwh / tot. Cells (row 1, column 1) = 2 and
  // (row 3, column 2) = 1 at y = 2 and 4: w = 2/3 and 1/3, s2 = 8/3 + 16/3 =
  // 8, s4 = 32/3 + 256/3 = 96, so sd = sqrt(8) and kurtosis 96/64 = 1.5.
  // The negative side and row 0 do not enter; a cell of row 400 does.
  rs::reset();
  auto& x = rs::state().stor22.par2d;
  x(1, 1) = 2.0;
  x(3, 2) = 1.0;
  x(2, -2) = 50.0;
  x(0, 1) = 50.0;
  x(401, 1) = 50.0;
  rp::LateralMoments m = rp::lateral_moments(2.0, 6.0, x);
  ASSERT_TRUE(m.printed);
  EXPECT_DOUBLE_EQ(m.sd, std::sqrt(8.0));
  EXPECT_DOUBLE_EQ(m.kurt, 1.5);

  // Row 400, column 30 (y = 60) with weight 3 cwh / 6 = 1: s2 = 8 + 3600.
  x(400, 30) = 3.0;
  m = rp::lateral_moments(2.0, 6.0, x);
  EXPECT_DOUBLE_EQ(m.sd * m.sd, 3608.0);

  // A total of 0, or nothing on the positive side: no line.
  EXPECT_FALSE(rp::lateral_moments(2.0, 0.0, x).printed);
  rs::reset();
  rs::state().stor22.par2d(1, -5) = 1.0;
  EXPECT_FALSE(rp::lateral_moments(2.0, 6.0, rs::state().stor22.par2d).printed);
}

TEST(Maps, MomentsLine) {
  auto& s = maps_state("LTPL");
  s.stor22.par2d(1, 1) = 2.0;
  s.stor22.par2d(3, 2) = 1.0;
  EXPECT_EQ(report_text([&] { rp::ltp971(2.0, 6.0, s.stor22.par2d); }),
            "\n     LATERAL STANDARD DEVIATION =  0.283E+01     KURTOSIS =  0.150E+01\n");
  EXPECT_EQ(report_text([&] { rp::ltp971(2.0, 0.0, s.stor22.par2d); }), "");
}

TEST(Maps, NormalisationByInorm) {
  // cw cwh = 20. 100 histories, 3 transmitted atoms, 5 backscattered atoms
  // of nat 2 (5 div 2 = 2 ions): E = 95 under inorm 1 and 3, nh = 100 under 2.
  const struct {
    int inorm;
    double others;    // divisor of the electronic, nuclear, vacancy and recoil maps
    double particle;  // divisor of the particle map
    bool printed;
  } cases[] = {
      {0, 1.0, 1.0, true},
      {1, 95.0 * 20.0, 95.0 * 20.0 * 2.0, true},
      {2, 100.0 * 20.0, 100.0 * 20.0 * 2.0, true},
      {3, 95.0 * 20.0, 2.0 * 100.0 * 20.0, true},  // the particle map per history
      {7, 1.0, 1.0, true},  // no normalisation count: printed as accumulated
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inorm);
    auto& s = maps_state("NRMS");
    s.optc.inorm = c.inorm;
    s.initc.nat(1) = 2;
    s.countc.ntrans = 3;
    s.countc.nback(1) = 5;
    rs::Map2d* maps[] = {&s.stor21.ele2d, &s.stor21.nuc2d, &s.stor21.vac2d, &s.stor22.rec2d,
                         &s.stor22.par2d};
    for (rs::Map2d* x : maps) {
      (*x)(1, 1) = 6000.0;
      (*x)(400, -31) = 6000.0;  // divided, as the rest of rows 1..400 and columns -31..30
      (*x)(0, 1) = 7.0;         // rows 0 and 401 and columns -33, -32 and 31: as they are
      (*x)(401, 1) = 7.0;
      (*x)(5, -33) = 7.0;
      (*x)(5, -32) = 7.0;
      (*x)(5, 31) = 7.0;
    }
    const std::string t = report_text([] { rp::o2d971(1); });
    EXPECT_EQ(t.find("  RESULTS ------ X-Y PLANE") != std::string::npos, c.printed);
    for (rs::Map2d* x : maps) {
      const double d = x == &s.stor22.par2d ? c.particle : c.others;
      EXPECT_DOUBLE_EQ((*x)(1, 1), 6000.0 / d);
      EXPECT_DOUBLE_EQ((*x)(400, -31), 6000.0 / d);
      EXPECT_EQ((*x)(0, 1), 7.0);
      EXPECT_EQ((*x)(401, 1), 7.0);
      EXPECT_EQ((*x)(5, -33), 7.0);
      EXPECT_EQ((*x)(5, -32), 7.0);
      EXPECT_EQ((*x)(5, 31), 7.0);
    }
  }
}

TEST(Maps, NothingImplantedPrintsNoMaps) {
  // inorm 1, every ion lost (4 histories, 8 backscattered atoms of nat 2):
  // E = 0. The maps stay as they are and neither the heading nor a map is
  // written; the channeling tables still follow with iz > 9.
  auto& s = maps_state("LOST");
  s.initc.nh = 4;
  s.initc.nat(1) = 2;
  s.countc.nback(1) = 8;
  s.stor22.par2d(1, 1) = 3.0;
  s.iz.iz = 12;
  const std::string t = report_text([] { rp::o2d971(1); });
  EXPECT_EQ(s.stor22.par2d(1, 1), 3.0);
  EXPECT_EQ(t.find("X-Y PLANE"), std::string::npos);
  EXPECT_EQ(t.find("NORMALIZED"), std::string::npos);
  const std::string tables = "\n\n\n  CHANNELED PARTICLES/NH  * 1000\n\n\n";
  EXPECT_EQ(t.substr(0, tables.size()), tables);

  // Without the dechanneling statistics nothing at all.
  s.iz.iz = 9;
  EXPECT_EQ(report_text([] { rp::o2d971(1); }), "");

  // A negative count is not 0: it normalises (inorm 1, 2 histories, 3
  // backscattered atoms: E = -1, fnorm = -20).
  auto& n = maps_state("NEGE");
  n.initc.nh = 2;
  n.countc.nback(1) = 3;
  n.stor21.vac2d(1, 1) = 40.0;
  const std::string tn = report_text([] { rp::o2d971(1); });
  EXPECT_NE(tn.find("X-Y PLANE"), std::string::npos);
  EXPECT_DOUBLE_EQ(n.stor21.vac2d(1, 1), -2.0);
}

TEST(Maps, ScanEndRules) {
  const struct {
    const char* what;
    int idam;
    double fnorm;
    int from, to;  // depth rows with content (1.0 in column 1 of the vacancy map)
    double tiny;   // content of row to + 1 (0: none)
    int nmrow;
  } cases[] = {
      {"first row empty", 1, 1.0, 0, -1, 0.0, 2},
      {"three rows, the fourth empty", 1, 1.0, 1, 3, 0.0, 5},
      {"content below 1e-7 ends the scan", 1, 1.0, 1, 3, 5e-8, 5},
      {"the content is taken times fnorm", 1, 10.0, 1, 3, 5e-8, 6},
      {"without damage quantities 50 rows", 0, 1.0, 0, -1, 0.0, 51},
      {"without damage quantities 50 rows, whatever the content", 0, 1.0, 1, 400, 0.0, 51},
      {"every row", 1, 1.0, 1, 400, 0.0, 400},
      {"399 rows: the scan ends at row 400, printing at most 400", 1, 1.0, 1, 399, 0.0, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& s = maps_state("SCAN");
    for (int d = c.from; d >= 1 && d <= c.to; ++d) s.stor21.vac2d(d, 1) = 1.0;
    if (c.tiny != 0.0) s.stor21.vac2d(c.to + 1, 1) = c.tiny;
    EXPECT_EQ(rp::scan_maps(c.idam, c.fnorm).nmrow, c.nmrow);
  }
}

TEST(Maps, ScalesFromTheScannedRows) {
  auto& s = maps_state("SCAL");
  auto& sm = s.stor21;
  // Pair cells: print column 17 = lateral 1 + 2, column 1 = -31 + -30,
  // column 15 = -3 + -2; lateral -1 and 0 (column 16) are not formed.
  s.stor22.par2d(1, 1) = 1.5;
  s.stor22.par2d(1, 2) = 2.5;   // pair 4.0
  s.stor22.par2d(2, -31) = 3.0;  // never filled by a run, but part of column 1
  s.stor22.par2d(2, 0) = 100.0;
  s.stor22.par2d(2, -1) = 100.0;
  sm.ele2d(1, -3) = 2.0;
  sm.nuc2d(2, -2) = 5.0;  // the larger of the two energy maps sets their shared scale
  sm.vac2d(1, 5) = 0.5;
  s.stor22.rec2d(2, 30) = 0.25;
  s.stor22.rec2d(2, 31) = 99.0;  // column 31 is no part of any pair
  sm.vac2d(3, 3) = -8.0;         // the maxima start at 0
  // Row 3 holds only the negative cell: its content -8 is below 1e-7 and
  // ends the scan; a large cell in row 4 is printed but not scanned.
  s.stor22.par2d(4, 1) = 50.0;
  const rp::MapScan scan = rp::scan_maps(1, 1.0);
  EXPECT_EQ(scan.nmrow, 4);
  EXPECT_EQ(scan.max[0], 4.0);
  EXPECT_EQ(scan.max[1], 2.0);
  EXPECT_EQ(scan.max[2], 5.0);
  EXPECT_EQ(scan.max[3], 0.5);
  EXPECT_EQ(scan.max[4], 0.25);
  EXPECT_DOUBLE_EQ(scan.particle_scale(), 0.004);
  EXPECT_DOUBLE_EQ(scan.energy_scale(), 0.005);
  EXPECT_DOUBLE_EQ(scan.damage_scale(), 0.0005);
}

TEST(Maps, ColumnAndRowLabels) {
  // cwh = 2, cwhsc = 1: -60 to 60 by 4; cw = cwsc = 10: rows 1, 2, ...
  auto& s = maps_state("LABL");
  s.optc.inorm = 0;
  s.optc.idam = 0;
  s.stor22.par2d(1, 1) = 1.0;
  const auto lines = lines_of(report_text([] { rp::o2d971(1); }));
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[9] + "\n", kLabels);
  EXPECT_EQ(lines[10] + "\n", map_row(1, {{17, 1000}}));
  EXPECT_EQ(lines[11] + "\n", map_row(2, {}));

  // Labels truncate toward zero: cwh = 5, cwhsc = 3 gives (2j - 32) 5/3,
  // -50 for j = 1 and -3 (not -4) for j = 15; cw = 10, cwsc = 25 gives row
  // labels 0, 0, 1, 1, 2, ...
  s.cwidth.cwh = 5.0;
  s.cwidth.cwhsc = 3.0;
  s.cwidth.cwsc = 25.0;
  const auto l2 = lines_of(report_text([] { rp::l2d971(0.0, 0.0, 0.0, 0.0, 0.0, 0, 1.0); }));
  EXPECT_EQ(l2[4].substr(0, 12), "     -50 -46");
  EXPECT_EQ(l2[4].substr(56, 16), "  -6  -3   0   3");
  EXPECT_EQ(l2[5].substr(0, 4), "   0");
  EXPECT_EQ(l2[6].substr(0, 4), "   0");
  EXPECT_EQ(l2[7].substr(0, 4), "   1");
  EXPECT_EQ(l2[9].substr(0, 4), "   2");
}

TEST(Maps, WithoutDamageQuantitiesOnlyTheParticleMap) {
  // idam = 0: the scan stops after row 50; 51 rows and the moments of the
  // particle map, nothing of the other maps.
  auto& s = maps_state("NDAM");
  s.optc.idam = 0;
  s.optc.inorm = 0;
  s.total.totp = 0.1;
  s.stor22.par2d(1, 1) = 1.0;
  s.stor21.ele2d(1, 1) = 1.0;
  const std::string t = report_text([] { rp::o2d971(1); });
  const auto lines = lines_of(t);
  // Heading (5 lines), map heading (5 lines), 51 rows, moments (2 lines).
  ASSERT_EQ(lines.size(), 63u);
  EXPECT_EQ(lines[60] + "\n", map_row(51, {}));
  EXPECT_EQ(t.find("EL. ENERGY"), std::string::npos);
  // w = 1 * 2 / 0.1 = 20 at y = 2: sd = sqrt(80), kurtosis 320/6400.
  EXPECT_EQ(lines[62], "     LATERAL STANDARD DEVIATION =  0.894E+01     KURTOSIS =  0.500E-01");
}

TEST(Maps, ZeroScaleAndWideCells) {
  // Row 1 holds a particle cell of 1 and row 2 nothing: the scan ends at
  // row 2, the maps print rows 1 to 3, and the particle cell of 12 in row 3,
  // past the scan, is 12000 per mille of the scale: asterisks in I4. The
  // empty energy maps print their heading, scale 0 and labels only, and no
  // moments line although their total is not 0.
  auto& s = maps_state("WIDE");
  s.optc.inorm = 0;
  s.total.tote = 1.0;
  s.total.totn = 1.0;
  s.stor22.par2d(1, 1) = 1.0;
  s.stor22.par2d(3, 1) = 12.0;
  std::string wide = map_row(3, {});
  wide.replace(4 + 16 * 4, 4, "****");  // print column 17
  const std::string t = report_text([] { rp::o2d971(1); });
  EXPECT_NE(t.find(map_row(1, {{17, 1000}}) + map_row(2, {}) + wide), std::string::npos);
  EXPECT_NE(t.find("\n\n NORMALIZED TWO DIMENSIONAL EL. ENERGY DEPOSITION\n"
                   " NORMALIZED WITH RESPECT TO THE MAXIMUM VALUE =      0.000E+00\n" +
                   kLabels + "\n\n NORMALIZED TWO DIMENSIONAL NUCL. ENERGY DEPOSITION\n"
                   " NORMALIZED WITH RESPECT TO THE MAXIMUM VALUE =      0.000E+00\n" +
                   kLabels + "\n\n NORMALIZED TWO DIMENSIONAL VACANCIES"),
            std::string::npos);
}

TEST(Maps, ZeroLabelScalesGiveAsterisks) {
  // A zero cwhsc or cwsc (outside what a run input may give with 2-D
  // statistics) makes the labels no finite number: they print as asterisks.
  auto& s = maps_state("ZERO");
  s.optc.inorm = 0;
  s.cwidth.cwhsc = 0.0;
  s.cwidth.cwsc = 0.0;
  s.stor22.par2d(1, 1) = 1.0;
  const auto lines = lines_of(report_text([] { rp::o2d971(1); }));
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[9], "    " + std::string(31 * 4, '*'));
  EXPECT_EQ(lines[10].substr(0, 8), " ***   0");
}

TEST(Maps, HandCheckedSection) {
  // inorm 2, 5 histories, cw cwh = 20: fnorm = 100, every cell / 100.
  // Particle map (nat 1): (1, 1) 300 + (1, 2) 100 -> pair 17 = 4.0, the
  // maximum: scale 0.004; (2, -2) 200 -> column 15 = 2.0 -> 500; (2, -30)
  // 50 -> column 1 = 0.5 -> 125; (3, 5) 100 -> column 19 = 1.0 -> 250; (5, 1)
  // 600, past the scan -> 6.0 -> 1500.
  // Energy maps: electronic (1, 1) 1000 -> 10, nuclear (1, -2) 500 -> 5:
  // scale 0.01, 1000 and 500. Damage maps: vacancies (2, 3) 200 -> 2,
  // recoils (2, 4) 100 -> 1, both column 18: scale 0.002, 1000 and 500.
  // Row 4 is empty: the scan ends there and every map prints rows 1 to 5.
  // Moments, w = x cwh / tot, y = 2p:
  //   particles, tot 0.1: w = 20x at (1,1) 3, (1,2) 1, (3,5) 1, (5,1) 6:
  //     s2 = 20 (3*4 + 16 + 100 + 6*4) = 3040, sd 55.14;
  //     s4 = 20 (3*16 + 256 + 10000 + 6*16) = 208000, kurtosis 208000/3040^2 = 0.02251;
  //   electronic, tot 1: w = 20 at y = 2: sd sqrt(80) = 8.944, kurtosis 320/6400 = 0.05;
  //   nuclear, tot 0: no line;
  //   vacancies, tot 0.2: w = 20 at y = 6: sd sqrt(720) = 26.83, kurtosis 0.05;
  //   recoils, tot 0.1: w = 20 at y = 8: sd sqrt(1280) = 35.78, kurtosis 0.05.
  auto& s = maps_state("HAND");
  s.optc.inorm = 2;
  s.initc.nh = 5;
  auto& t = s.total;
  t.totp = 0.1, t.tote = 1.0, t.totn = 0.0, t.totv = 0.2, t.totr = 0.1;
  auto& par = s.stor22.par2d;
  par(1, 1) = 300.0, par(1, 2) = 100.0, par(2, -2) = 200.0, par(2, -30) = 50.0;
  par(3, 5) = 100.0, par(5, 1) = 600.0;
  s.stor21.ele2d(1, 1) = 1000.0;
  s.stor21.nuc2d(1, -2) = 500.0;
  s.stor21.vac2d(2, 3) = 200.0;
  s.stor22.rec2d(2, 4) = 100.0;

  const auto heading = [](const char* name, const char* scale) {
    return std::string("\n\n NORMALIZED TWO DIMENSIONAL ") + name +
           "\n NORMALIZED WITH RESPECT TO THE MAXIMUM VALUE =      " + scale + "\n" + kLabels;
  };
  const std::string empty_rows = map_row(4, {}) + map_row(5, {});
  const std::string expected =
      "\n\n  RESULTS ------ X-Y PLANE\n\n\n" +
      heading("PARTICLE DISTRIBUTION", "0.400E-02") + map_row(1, {{17, 1000}}) +
      map_row(2, {{1, 125}, {15, 500}}) + map_row(3, {{19, 250}}) + map_row(4, {}) +
      map_row(5, {{17, 1500}}) +
      "\n     LATERAL STANDARD DEVIATION =  0.551E+02     KURTOSIS =  0.225E-01\n" +
      heading("EL. ENERGY DEPOSITION", "0.100E-01") + map_row(1, {{17, 1000}}) +
      map_row(2, {}) + map_row(3, {}) + empty_rows +
      "\n     LATERAL STANDARD DEVIATION =  0.894E+01     KURTOSIS =  0.500E-01\n" +
      heading("NUCL. ENERGY DEPOSITION", "0.100E-01") + map_row(1, {{15, 500}}) +
      map_row(2, {}) + map_row(3, {}) + empty_rows +
      heading("VACANCIES DISTRIBUTION", "0.200E-02") + map_row(1, {}) +
      map_row(2, {{18, 1000}}) + map_row(3, {}) + empty_rows +
      "\n     LATERAL STANDARD DEVIATION =  0.268E+02     KURTOSIS =  0.500E-01\n" +
      heading("RECOIL DISTRIBUTION", "0.200E-02") + map_row(1, {}) + map_row(2, {{18, 500}}) +
      map_row(3, {}) + empty_rows +
      "\n     LATERAL STANDARD DEVIATION =  0.358E+02     KURTOSIS =  0.500E-01\n";
  EXPECT_EQ(report_text([] { rp::o2d971(1); }), expected);
  EXPECT_DOUBLE_EQ(par(1, 1), 3.0);  // left normalised for the 2-D distribution file
  EXPECT_DOUBLE_EQ(s.stor21.nuc2d(1, -2), 5.0);
}

}  // namespace
