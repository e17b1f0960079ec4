// Marker planes: the histogram bins of a crossing (energy bins with their
// total bin, the angle folded into a quadrant, the two azimuth halves, the
// 2-byte counters), the range estimate of the look-ahead, the slab index,
// the crossing test on constructed steps, the marker files byte for byte,
// the crossings of backscattered and transmitted ions at the faces, and the
// marker parameters refused because the histograms have no place for them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../support/child.h"
#include "console.h"
#include "support.h"
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/marker.h"
#include "vsk981/transport/start.h"
#include "vsk981/transport/surface.h"
#include "vsk981/transport/tables.h"

namespace {

// Total of every counter of a histogram.
long total(const rs::MarkerHist& h) {
  long n = 0;
  for (auto c : h) n += c;
  return n;
}

// Record n of a direct-access file of records of recl characters: the bytes
// from (n - 1)(recl + 1), the record and its line feed.
std::string record(const std::string& file, int n, int recl) {
  return file.substr(static_cast<std::size_t>(n - 1) * (recl + 1), recl + 1);
}
std::string padded(const std::string& s, int recl) { return s + std::string(recl - s.size(), ' ') + "\n"; }

class Markers : public ::testing::Test {
 protected:
  void SetUp() override {
    vsktest::silicon_boron();
    tr::setup_constants();
    tr::loop().ai = 1;
    rs::RunState& st = rs::state();
    st.optc.imark = 1;
    st.markp.nmark = 2;
    st.markp.imkf = 1;
    vsktest::marker_plane(1, 0.0, 500.0, 20000.0, 5.0);
    vsktest::marker_plane(2, 100.0, 500.0, 20000.0, 5.0);
  }
  static void clear() {
    rs::state().storm1 = {};
    rs::state().stormc = {};
  }
};

// Energy bin trunc(e/de + 2) (bin 1 stays empty), energies at or above emax
// counted as 0.999 emax, and the total bin nE = trunc(emax/de + 2), which
// receives the crossing once more in its angle bin; the angle-total bin 22
// of the energy bin once. Cases from the edge values of the bin rule.
TEST_F(Markers, EnergyBinsAndTheirTotals) {
  struct Case {
    double emax, de, e;
    int ie, ne;
  };
  const Case cases[] = {
      {100, 10, 0.0, 2, 12},    {100, 10, 9.99, 2, 12},   {100, 10, 10.0, 3, 12},
      {100, 10, 99.99, 11, 12}, {100, 10, 100.0, 11, 12},  // 0.999 emax
      {100, 10, 1e6, 11, 12},   {100, 30, 89.9, 4, 5},
      {100, 30, 95.0, 5, 5},  // 90 to 100 falls into the total bin itself
  };
  for (const Case& c : cases) {
    clear();
    vsktest::marker_plane(1, 0.0, c.de, c.emax, 5.0);
    std::int32_t flag = 1;
    tr::dea2d(c.e, 1.0, 0.0, 1, 1, flag);  // along the depth axis: angle bin 2 of stormc
    const auto& h = rs::state().stormc.stormc;
    SCOPED_TRACE(c.e);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(h(1, c.ie, 22, 1), 1);
    if (c.ie == c.ne) {
      EXPECT_EQ(h(1, c.ie, 2, 1), 2);  // counted twice in the total bin
    } else {
      EXPECT_EQ(h(1, c.ie, 2, 1), 1);
      EXPECT_EQ(h(1, c.ne, 2, 1), 1);
      EXPECT_EQ(h(1, c.ne, 22, 1), 0);  // no grand total
    }
    EXPECT_EQ(total(rs::state().stormc.stormc), 3);
    EXPECT_EQ(total(rs::state().storm1.storm1), 0);
  }
}

TEST_F(Markers, NegativeEnergyIsReportedAndCountedAsZero) {
  std::int32_t flag = 1;
  const std::string out = vsktest::captured([&] { tr::dea2d(-1.0, 1.0, 0.0, 2, 2, flag); });
  EXPECT_EQ(out, "     EO-0.100E+01\n");
  EXPECT_EQ(rs::state().stormc.stormc(2, 2, 2, 2), 1);  // bin 2 of marker 2, outward
  EXPECT_EQ(rs::state().stormc.stormc(2, 2, 22, 2), 1);
}

// The angle of (a, b) from the depth axis with pi = 3.14159265 and 57.29779
// degrees per radian, folded into its quadrant: x worked out by hand, bin
// trunc(x/dang + 2), at most 21; b >= 0 counts in stormc, b < 0 in storm1.
TEST_F(Markers, AngleFoldedIntoItsQuadrantAndTheAzimuthHalves) {
  struct Case {
    double a, b, dang;
    bool c;  // stormc (else storm1)
    int ia;
  };
  const double s60 = std::sqrt(3.0) / 2.0;
  const Case cases[] = {
      {1.0, 0.0, 5.0, true, 2},     // x = 0
      {-1.0, 0.0, 5.0, true, 20},   // phi = 180.0063, x = 90.0063
      {-1.0, 0.0, 4.5, true, 21},   // 90.0063/4.5 + 2 = 22.0014: the last angle bin
      {0.0, -1.0, 5.0, false, 2},   // phi = 270.0095, x = 0.0095
      {0.0, 1.0, 5.0, true, 20},    // x = 90.0032 (cos 0 counts as not negative)
      {s60, 0.5, 5.0, true, 8},     // 30 degrees: x = 30.0011
      {-0.5, s60, 5.0, true, 8},    // 120 degrees: x = 120.0042 - 90
      {-0.5, -s60, 5.0, false, 14}, // 240 degrees: x = 240.0084 - 180
      {0.5, -s60, 5.0, false, 8},   // 300 degrees: x = 300.0105 - 270
      {0.3, 0.3, 5.0, true, 11},    // not a unit vector: 45 degrees, x = 45.0016
  };
  for (const Case& c : cases) {
    clear();
    vsktest::marker_plane(1, 0.0, 500.0, 20000.0, c.dang);
    std::int32_t flag = 1;
    tr::dea2d(1000.0, c.a, c.b, 1, 1, flag);  // energy bin 4, total bin 42
    const auto& h = c.c ? rs::state().stormc.stormc : rs::state().storm1.storm1;
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(h(1, 4, c.ia, 1), 1);
    EXPECT_EQ(h(1, 42, c.ia, 1), 1);
    EXPECT_EQ(h(1, 4, 22, 1), 1);
    EXPECT_EQ(total(c.c ? rs::state().storm1.storm1 : rs::state().stormc.stormc), 0);
  }
}

// A 2-byte counter holds 32767 and stays there; the other counters of the
// crossing still grow.
TEST_F(Markers, CountersStopAtTheirLargestValue) {
  auto& h = rs::state().stormc.stormc;
  h(1, 4, 2, 1) = 32766;
  std::int32_t flag = 0;
  for (int n = 0; n < 3; ++n) tr::dea2d(1000.0, 1.0, 0.0, 1, 1, flag);
  EXPECT_EQ(h(1, 4, 2, 1), 32767);
  EXPECT_EQ(h(1, 4, 22, 1), 3);
  EXPECT_EQ(h(1, 42, 2, 1), 3);
}

// The range estimate of 10 keV boron in silicon (0.049951 atoms/A^3), the
// formula worked through by hand: A = 11/28.09 = 0.391598, as = 0.142711,
// K0 = 2.585115e-3, kL = 0.216036, eps = 1.016670, B = 16.449295,
// mu = 1.953178: R = 407.3653 A; at 1 keV eps = 0.101667, mu = 6.176491,
// R = 56.7534 A. A total path above the projected range of such an ion
// (about 330 A at 10 keV).
TEST_F(Markers, RangeEstimate) {
  const double dens = 0.6022 * 2.33 / 28.09;
  EXPECT_NEAR(tr::patl91(5.0, 11.0, 14.0, 28.09, 10000.0, dens), 407.3653083475, 1e-7);
  EXPECT_NEAR(tr::patl91(5.0, 11.0, 14.0, 28.09, 1000.0, dens), 56.7533759286, 1e-8);
}

TEST_F(Markers, SlabIndex) {
  rs::RunState& st = rs::state();
  st.markp.nmark = 3;
  vsktest::marker_plane(1, 10.0, 500.0, 20000.0, 5.0);
  vsktest::marker_plane(2, 20.0, 500.0, 20000.0, 5.0);
  vsktest::marker_plane(3, 30.0, 500.0, 20000.0, 5.0);
  const double x[] = {-5.0, 9.99, 10.0, 19.99, 20.0, 29.99, 30.0, 1e6};
  const int s[] = {1, 1, 2, 2, 3, 3, 1, 1};  // above the first and at or below the last plane: 1
  for (int n = 0; n < 8; ++n) EXPECT_EQ(tr::slab_index(x[n]), s[n]) << x[n];
  st.markp.nmark = 1;
  for (double d : {-5.0, 10.0, 1e6}) EXPECT_EQ(tr::slab_index(d), 1);
}

// A sequence of constructed steps through planes at 0 and 100 A, with the
// marker files on: which crossings count, in which half and direction, the
// lines of the steps whose direction contradicts their change of depth, and
// the records of both files byte for byte.
TEST_F(Markers, CrossingTestAndMarkerFiles) {
  rs::RunState& st = rs::state();
  st.optc.imark = 2;
  st.markf.markf(1) = "MKT1";
  st.markf.markf(2) = "MKT2";
  std::remove("MKT1");
  std::remove("MKT2");
  tr::open_marker_files();
  tr::IonState ion{};
  const double alat = st.latt.alat;
  ion.E = 1234.5;
  ion.XP = {{0.5 * alat, -2.0 * alat, 3.25 * alat}};
  ion.COSD = {{0.6, 0.0, 0.8}};
  ion.COSIN = 0.6;
  auto step = [&](double from, double to, double ci, double cy) {
    ion.XD = to;
    return vsktest::captured([&] { tr::crossing_test(ion, from, ci, cy, 1000.0); });
  };
  tr::loop().mark.slab = 1;  // a new trajectory
  EXPECT_EQ(step(0.0, 50.0, 0.8, 0.6), "");     // inward across plane 1
  EXPECT_EQ(step(50.0, 150.0, 0.8, 0.6), "");   // inward across plane 2 (below it: slab 1 again)
  EXPECT_EQ(step(150.0, 120.0, -0.8, -0.6), ""); // within the slab: nothing
  EXPECT_EQ(step(120.0, 90.0, -0.8, -0.6), "");  // outward across plane 2
  // Outward flight but deeper, and inward flight but shallower: reported, not counted.
  const auto l2 = vsktest::numbers(step(90.0, 110.0, -0.5, 0.1));
  const auto l1 = vsktest::numbers(step(110.0, 50.0, 0.5, 0.1));
  EXPECT_EQ(l2, (std::vector<double>{2, 2, 1, 90.0, 110.0, -0.5, 0.6}));
  EXPECT_EQ(l1, (std::vector<double>{1, 1, 2, 110.0, 50.0, 0.5, 0.6}));
  EXPECT_EQ(tr::loop().mark.slab, 2);

  // Energy bin trunc(1000/500 + 2) = 4; (0.8, 0.6) at 36.87 degrees: angle bin 9.
  const auto& c = st.stormc.stormc;
  const auto& s1 = st.storm1.storm1;
  EXPECT_EQ(c(1, 4, 9, 1), 1);
  EXPECT_EQ(c(2, 4, 9, 1), 1);
  EXPECT_EQ(s1(2, 4, 9, 2), 1);  // the outward crossing, lateral cosine negative
  EXPECT_EQ(total(st.stormc.stormc), 6);
  EXPECT_EQ(total(st.storm1.storm1), 3);
  EXPECT_EQ(st.markp.imkf, 0);

  tr::close_marker_files();
  const std::string f1 = vsktest::slurp("MKT1"), f2 = vsktest::slurp("MKT2");
  const std::string crossing =
      "    1234.50000000       0.50000000      -2.00000000       3.25000000       0.60000000       0.00000000"
      "       0.80000000 ";
  ASSERT_EQ(f1.size(), 3u * 133u);
  EXPECT_EQ(record(f1, 1, 132), padded("    1 0.0000E+00", 132));
  EXPECT_EQ(record(f1, 2, 132), padded("    1", 132));  // one crossing record
  EXPECT_EQ(record(f1, 3, 132), padded(crossing, 132));
  ASSERT_EQ(f2.size(), 4u * 133u);
  EXPECT_EQ(record(f2, 1, 132), padded("    2 0.3683E+02", 132));  // 100 A = 36.832 alat
  EXPECT_EQ(record(f2, 2, 132), padded("    2", 132));
  EXPECT_EQ(record(f2, 3, 132), padded(crossing, 132));
  EXPECT_EQ(record(f2, 4, 132), padded(crossing, 132));
  std::remove("MKT1");
  std::remove("MKT2");
}

// Record 2 of a file without crossings holds 0 at the end; while the run
// goes on it repeats record 1. An existing marker file is not overwritten.
TEST_F(Markers, MarkerFileWithoutCrossingsAndAnExistingFile) {
  rs::RunState& st = rs::state();
  st.optc.imark = 2;
  st.markp.nmark = 1;
  st.markp.markp(1, 1) = 2.0 * st.latt.alat;
  st.markf.markf(1) = "MKT0";
  std::remove("MKT0");
  tr::open_marker_files();
  rec::flush(27);
  EXPECT_EQ(vsktest::slurp("MKT0"), padded("    1 0.2000E+01", 132) + padded("    1 0.2000E+01", 132));
  tr::close_marker_files();
  EXPECT_EQ(vsktest::slurp("MKT0"), padded("    1 0.2000E+01", 132) + padded("    0", 132));
  try {
    tr::open_marker_files();
    ADD_FAILURE() << "an existing marker file was opened";
  } catch (const rec::Error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot overwrite existing file"), std::string::npos) << e.what();
  }
  rec::close(27);
  EXPECT_EQ(vsktest::slurp("MKT0"), padded("    1 0.2000E+01", 132) + padded("    0", 132));
  std::remove("MKT0");
}

// The look-ahead stops an ion whose range estimate R (407 A for 10 keV
// boron, 56.8 A for 1 keV) reaches no plane beyond the slab held.
TEST_F(Markers, LookAheadStop) {
  rs::RunState& st = rs::state();
  st.optc.imasel = 1;
  st.projc.fproj = 1.0;
  vsktest::marker_plane(2, 1000.0, 500.0, 20000.0, 5.0);
  tr::IonState ion{};
  ion.E = 10000.0;
  ion.XD = 500.0;
  tr::loop().mark.slab = 2;
  EXPECT_TRUE(tr::look_ahead_stops(ion, 1));  // 93 A to 907 A: between the planes
  ion.XD = 600.0;
  EXPECT_FALSE(tr::look_ahead_stops(ion, 1));  // 1007 A lies below plane 2
  ion.XD = 300.0;
  EXPECT_FALSE(tr::look_ahead_stops(ion, 1));  // -107 A lies above plane 1
  ion.E = 1000.0;
  EXPECT_TRUE(tr::look_ahead_stops(ion, 1));
  st.projc.fproj = 10.0;
  EXPECT_FALSE(tr::look_ahead_stops(ion, 1));
  // The slab held is that of the last crossing test, not of the position.
  st.projc.fproj = 1.0;
  tr::loop().mark.slab = 1;
  EXPECT_FALSE(tr::look_ahead_stops(ion, 1));
  // With one plane every ion stops at its first look-ahead.
  st.markp.nmark = 1;
  ion.E = 10000.0;
  for (double x : {-50.0, 0.0, 500.0, 1e5}) {
    ion.XD = x;
    EXPECT_TRUE(tr::look_ahead_stops(ion, 1)) << x;
  }
}

// A backscattered ion is an outward crossing of marker 1 with the escape
// energy Ef - es1 and the escape cosines (-sqrt(c^2), COSY); a transmitted
// one an inward crossing of marker 2 with (+sqrt(c^2), COSY), only when two
// planes are given; both whatever the depths of the planes. The marker file
// record takes E, XP and the flight's direction as they stand.
TEST_F(Markers, BackscatteredAndTransmittedIons) {
  rs::RunState& st = rs::state();
  st.geomc.tt = 100.0;
  vsktest::marker_plane(1, 54.3, 10.0, 200.0, 5.0);
  vsktest::marker_plane(2, 271.5, 10.0, 200.0, 5.0);  // beyond the rear face
  tr::Tables& tb = tr::tables();
  tr::IonState ion{};
  ion.WGHT = 1.0;
  ion.E = 80.0;
  ion.ID = 1;
  auto arrive = [&](bool front, double xpo, double xp, double c1, double c2, double ef) {
    const double c3 = std::sqrt(1.0 - c1 * c1 - c2 * c2);
    tb.XPO = {{xpo, 1.0, 2.0}};
    ion.XP = {{xp, 1.0 + (xp - xpo) * c2 / c1, 2.0 + (xp - xpo) * c3 / c1}};
    tb.COSDO = {{c1, c2, c3}};
    ion.COSD = {{0.1, 0.2, 0.97}};
    tr::target_frame(ion);
    tr::FaceArrival at;
    at.front = front;
    at.ef = ef;
    at.ci = c1;
    at.cy = c2;
    vsktest::captured([&] { EXPECT_EQ(tr::face(ion, 1, at), tr::Fate::Left); });
  };
  // Front: c^2 = (0.36*100 - 2.8)/97.2 = 0.341564; (-0.584434, 0.3) lies at
  // 152.83 degrees, x = 62.83: angle bin 14; 97.2 eV in energy bin 11.
  arrive(true, 1.0, -0.5, -0.6, 0.3, 100.0);
  EXPECT_EQ(st.stormc.stormc(1, 11, 14, 2), 1);
  EXPECT_EQ(total(st.stormc.stormc), 3);
  // Rear: c^2 = (0.64*50 - 2.8)/47.2 = 0.618644; (0.786539, 0.1) at 7.25
  // degrees: angle bin 3; 47.2 eV in energy bin 6.
  arrive(false, 99.0, 100.5, 0.8, 0.1, 50.0);
  EXPECT_EQ(st.stormc.stormc(2, 6, 3, 1), 1);
  EXPECT_EQ(total(st.stormc.stormc), 6);
  EXPECT_EQ(total(st.storm1.storm1), 0);
  // One plane: the transmitted ion is not counted, the backscattered one is.
  st.markp.nmark = 1;
  arrive(false, 99.0, 100.5, 0.8, 0.1, 50.0);
  EXPECT_EQ(total(st.stormc.stormc), 6);
  // (-0.584434, -0.3): phi = 207.18 degrees, x = 27.18: angle bin 7 of the other half.
  arrive(true, 1.0, -0.5, -0.6, -0.3, 100.0);
  EXPECT_EQ(st.storm1.storm1(1, 11, 7, 2), 1);
  // No marker statistics: nothing.
  st.optc.imark = 0;
  arrive(true, 1.0, -0.5, -0.6, 0.3, 100.0);
  arrive(false, 99.0, 100.5, 0.8, 0.1, 50.0);
  EXPECT_EQ(total(st.stormc.stormc) + total(st.storm1.storm1), 9);
  EXPECT_EQ(st.countc.ntrans, 3);
  EXPECT_EQ(st.countc.nback(1), 3);

  // With the marker files: the record of the leaving ion.
  st.optc.imark = 2;
  st.markp.nmark = 2;
  st.markf.markf(1) = "MKB1";
  st.markf.markf(2) = "MKB2";
  std::remove("MKB1");
  std::remove("MKB2");
  tr::open_marker_files();
  arrive(true, 1.0, -0.5, -0.6, 0.48, 100.0);
  tr::close_marker_files();
  const double alat = st.latt.alat;
  char want[200];
  std::snprintf(want, sizeof want, "%17.8f%17.8f%17.8f%17.8f%17.8f%17.8f%17.8f ", 80.0, -0.5 / alat,
                (1.0 + 1.5 * 0.48 / 0.6) / alat, (2.0 + 1.5 * 0.64 / 0.6) / alat, -0.6, 0.48, 0.64);
  EXPECT_EQ(record(vsktest::slurp("MKB1"), 3, 132), padded(want, 132));
  EXPECT_EQ(record(vsktest::slurp("MKB1"), 2, 132), padded("    1", 132));
  EXPECT_EQ(record(vsktest::slurp("MKB2"), 2, 132), padded("    0", 132));
  std::remove("MKB1");
  std::remove("MKB2");
}

// Marker statistics and 2-D statistics that the tables have no place for are
// refused before the first history.
TEST_F(Markers, ParametersWithoutPlaceInTheTablesAreRefused) {
  struct Case {
    void (*set)();
    const char* msg;  // nullptr: accepted
  };
  const Case cases[] = {
      {[] {}, nullptr},
      {[] {
         rs::state().markp.nmark = 5;
         for (int m = 3; m <= 5; ++m) vsktest::marker_plane(m, 100.0 * m, 500.0, 20000.0, 5.0);
       },
       nullptr},
      {[] { rs::state().markp.nmark = 6; },
       "run refused: marker planes (imark /= 0): nmark = 6; the histograms hold 0 to 5 planes"},
      {[] { rs::state().markp.nmark = -1; },
       "run refused: marker planes (imark /= 0): nmark = -1; the histograms hold 0 to 5 planes"},
      {[] {
         rs::state().markp.nmark = 6;
         rs::state().optc.imark = 0;
       },
       nullptr},
      {[] { rs::state().markp.markp(2, 2) = 0.0; },
       "run refused: marker planes (imark /= 0): plane 2: energy bin width de = 0 not above 0"},
      {[] { rs::state().markp.markp(1, 4) = -5.0; },
       "run refused: marker planes (imark /= 0): plane 1: angle bin width dang = -5 not above 0"},
      {[] { rs::state().markp.markp(2, 3) = 25250.0; }, nullptr},  // emax/de = 50.5: nE = 52
      {[] { rs::state().markp.markp(2, 3) = 25500.0; },
       "run refused: marker planes (imark /= 0): plane 2: emax/de = 51 gives a total energy bin outside 1 to 52"},
      {[] { rs::state().markp.markp(1, 3) = -1500.0; },
       "run refused: marker planes (imark /= 0): plane 1: emax/de = -3 gives a total energy bin outside 1 to 52"},
      {[] { rs::state().optc.iprint = 1; }, "run refused: 2-D statistics (iprint /= 0) need a lateral interval "
                                             "width above 0 (cwh = 0 in record 15)"},
      {[] {
         rs::state().optc.iprint = 1;
         rs::state().cwidth.cwh = -2.5;
       },
       "run refused: 2-D statistics (iprint /= 0) need a lateral interval width above 0 (cwh = -2.5 in record 15)"},
      {[] {
         rs::state().optc.iprint = 1;
         rs::state().cwidth.cwh = 2.5;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set();
    try {
      tr::check_markers();
      tr::check_lateral_width();
      if (c.msg) ADD_FAILURE() << "no refusal: " << c.msg;
    } catch (const rec::Error& e) {
      if (!c.msg) {
        ADD_FAILURE() << "refused: " << e.what();
      } else {
        EXPECT_EQ(std::string(e.what()), c.msg);
      }
    }
  }
}

}  // namespace
