// The depth part of a species section: normalisation in place by inorm, the
// end rules of the depth table, the dechanneling rows, the totals and the
// record total left for the later writers.
#include <gtest/gtest.h>

#include <string>

#include "tests/reports/states.h"
#include "tests/reports/support.h"
#include "vsk981/reports/o1d971.h"

namespace {

using rptest::dcp_rows;
using rptest::report_text;
using rptest::table_rows;

// Puts something into every depth column of intervals from..to.
void fill(int from, int to) {
  auto& st = rs::state().storc.storc;
  for (int i = from; i <= to; ++i)
    for (int c : {1, 2, 3, 4, 5, 6, 7, 10}) st(i, c) = 1.0;
}

TEST(DepthTable, EndRules) {
  const struct {
    const char* what;
    int idam;
    double xc1;
    int from, to;  // intervals filled
    int rows;      // rows printed
    const char* last;  // depth label of the last row
  } cases[] = {
      {"depth limit on a row edge", 1, 1000.0, 1, 400, 100, "  0.1000E+04"},
      {"depth limit inside a row", 1, 995.0, 1, 400, 99, "  0.9900E+03"},
      {"50 rows without damage quantities", 0, 1e6, 1, 400, 50, "  0.5000E+03"},
      {"an empty first interval", 1, 1e6, 2, 10, 0, ""},
      {"every interval", 1, 1e6, 1, 400, 400, "  0.4000E+04"},
      {"399 intervals", 1, 1e6, 1, 399, 399, "  0.3990E+04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& s = rptest::fresh("ENDS");
    s.optc.idam = c.idam;
    s.projc.xc1 = c.xc1;
    s.iz.iz = 12;
    fill(c.from, c.to);
    const std::string text = report_text([] { rp::o1d971(1); });
    const auto rows = table_rows(text);
    ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
    if (c.rows > 0) {
      EXPECT_EQ(rows.back().substr(0, 12), c.last);
    }
    const int nrow = c.rows + 1 > 400 ? 400 : c.rows + 1;
    EXPECT_EQ(s.total.nrow, nrow);
    // The dechanneling rows run three rows further, at most to 400, whatever idam is.
    const auto dcp = dcp_rows(text);
    EXPECT_EQ(static_cast<int>(dcp.size()), nrow + 3 > 400 ? 400 : nrow + 3);
  }
}

TEST(DepthTable, StopsAtTheFirstEmptyIntervalOnlyWithDamage) {
  auto& s = rptest::fresh("GAPS");
  fill(1, 2);
  fill(4, 6);  // interval 3 empty
  EXPECT_EQ(table_rows(report_text([] { rp::o1d971(1); })).size(), 2u);
  EXPECT_EQ(s.total.nrow, 3);
  // tion and tnuc are formed for the printed rows only, and tote sums them.
  EXPECT_EQ(s.total.tion(5), 0.0);
  EXPECT_DOUBLE_EQ(s.total.tote, s.total.tion(1) + s.total.tion(2));

  auto& s0 = rptest::fresh("GAPS");
  s0.optc.idam = 0;
  fill(1, 2);
  fill(4, 6);
  EXPECT_EQ(table_rows(report_text([] { rp::o1d971(1); })).size(), 50u);
}

TEST(DepthTable, HandCheckedSection) {
  // 10 histories, none lost: cnorm = 10, cw = 10; the columns are divided by
  // cnorm cw nat = 100. Interval 1: range 7.5, path 7.5, ion ionisation
  // 1000, phonons 200, damage 300, recoil ionisation 100, vacancies and
  // recoils 10; interval 2: range 2.5, path 2.5, ion ionisation 400, phonons
  // 100; interval 3 empty.
  auto& s = rptest::fresh("HAND");
  s.initc.nh = 10;
  s.countc.eback(1) = 500.0;
  auto& st = s.storc.storc;
  st(1, 7) = 7.5, st(1, 10) = 7.5, st(1, 3) = 1000.0, st(1, 5) = 200.0, st(1, 2) = 300.0;
  st(1, 4) = 100.0, st(1, 1) = 10.0, st(1, 6) = 10.0;
  st(2, 7) = 2.5, st(2, 10) = 2.5, st(2, 3) = 400.0, st(2, 5) = 100.0;
  // Moments: every profile here is a two-point distribution at depths 10
  // and 20 with weight p at 20: mean 10 + 10p, s = 10 sqrt(pq), skewness
  // (1 - 2p)/sqrt(pq), kurtosis (1 - 3pq)/(pq). Range p = 1/4; nuclear loss
  // (5, 1) p = 1/6; phonons (2, 1) p = 1/3; electronic loss (11, 4) p = 4/15;
  // ion ionisation (10, 4) p = 2/7; damage, recoil ionisation, vacancies and
  // recoils lie in one interval (s = -1).
  // Totals times cw: nuclear 60 = phonons 30 + damage 30; electronic 150 =
  // ions 140 + recoils 10; vacancies and recoils 0.1 cw = 1. Energy per ion
  // (500 + (6 + 15) 10 10)/10 = 260.
  const std::string expected =
      "\n\n"
      "                              IONS                            RECOILS\n"
      "                  ------------------------------  ------------------------------   TOTAL"
      "       TOTAL      VACANCIES  RECOILS\n"
      "     DEPTH(A)    PARTICLES  PATHLENGTH    IONIZ.     PHONON     DAMAGE     IONIZ.     "
      "IONIZ.      NUCL.\n"
      "  0.1000E+02     0.7500E-01 0.7500E-01 0.1000E+02 0.2000E+01 0.3000E+01 0.1000E+01 "
      "0.1100E+02 0.5000E+01 0.1000E+00 0.1000E+00\n"
      "  0.2000E+02     0.2500E-01 0.2500E-01 0.4000E+01 0.1000E+01 0.0000E+00 0.0000E+00 "
      "0.4000E+01 0.1000E+01 0.0000E+00 0.0000E+00\n"
      "\n\n"
      "     TOTAL ENERGY DEPOSITED INTO THE NUCLEAR SUBSYSTEM =     0.600E+02     PHONON PART = "
      "0.300E+02     DAMAGE PART = 0.300E+02\n"
      "     TOTAL ENERGY DEPOSITED INTO THE ELECTRONIC SUBSYSTEM =  0.150E+03     ION PART =    "
      "0.140E+03     RECOIL PART = 0.100E+02\n"
      "     TOTAL NUMBER OF VACANCIES = 0.100E+01     TOTAL NUMBER OF RECOILS = 0.100E+01\n"
      "     TOTAL MOMENTUM DEPOSITED INTO THE NUCLEAR SUBSYSTEM =  0.000E+00\n"
      "     TOTAL MOMENTUM DEPOSITED INTO THE ELECTRONIC SUBSYSTEM =  0.000E+00\n"
      "     TOTAL PROBABILITY FOR DECHANNELING=  0.000E+00\n"
      "\n"
      "     TOTAL DEPOSITED ENERGY PER INCOMING ION=      0.260E+03\n"
      "     TOTAL DEPOSITED MOMENTUM PER INCOMING PARTICLE=      0.000E+00\n"
      "     TOTAL NUMBER OF VACANCIES =  0.100E+00     TOTAL NUMBER OF RECOILS =  0.100E+00\n"
      "\n"
      "     DEPTH PROFILE PARAMETERS\n"
      "\n"
      "     ION RANGE\n"
      "      MEAN PROJECTED RANGE = 0.125E+02     STANDARD DEVIATION =    0.433E+01\n"
      "     SKEWNESS =              0.115E+01     KURTOSIS =              0.233E+01\n"
      "\n"
      "     NUCLEAR ENERGY LOSS\n"
      "      MEAN PROJECTED RANGE = 0.117E+02     STANDARD DEVIATION =    0.373E+01\n"
      "     SKEWNESS =              0.179E+01     KURTOSIS =              0.420E+01\n"
      "\n"
      "     PHONON CONTRIBUTION\n"
      "      MEAN PROJECTED RANGE = 0.133E+02     STANDARD DEVIATION =    0.471E+01\n"
      "     SKEWNESS =              0.707E+00     KURTOSIS =              0.150E+01\n"
      "\n"
      "     DAMAGE CONTRIBUTION\n"
      "      MEAN PROJECTED RANGE = 0.100E+02     STANDARD DEVIATION =   -0.100E+01\n"
      "     SKEWNESS =              0.000E+00     KURTOSIS =              0.000E+00\n"
      "\n"
      "     ELECTRONIC ENERGY LOSS\n"
      "      MEAN PROJECTED RANGE = 0.127E+02     STANDARD DEVIATION =    0.442E+01\n"
      "     SKEWNESS =              0.106E+01     KURTOSIS =              0.211E+01\n"
      "\n"
      "     ION CONTRIBUTION\n"
      "      MEAN PROJECTED RANGE = 0.129E+02     STANDARD DEVIATION =    0.452E+01\n"
      "     SKEWNESS =              0.949E+00     KURTOSIS =              0.190E+01\n"
      "\n"
      "     RECOIL CONTRIBUTION\n"
      "      MEAN PROJECTED RANGE = 0.100E+02     STANDARD DEVIATION =   -0.100E+01\n"
      "     SKEWNESS =              0.000E+00     KURTOSIS =              0.000E+00\n"
      "\n"
      "     VACANCIES\n"
      "      MEAN PROJECTED RANGE = 0.100E+02     STANDARD DEVIATION =   -0.100E+01\n"
      "     SKEWNESS =              0.000E+00     KURTOSIS =              0.000E+00\n"
      "\n"
      "     RECOILS\n"
      "      MEAN PROJECTED RANGE = 0.100E+02     STANDARD DEVIATION =   -0.100E+01\n"
      "     SKEWNESS =              0.000E+00     KURTOSIS =              0.000E+00\n";
  EXPECT_EQ(report_text([] { rp::o1d971(1); }), expected);
  // What the later writers read.
  EXPECT_EQ(s.total.nrow, 3);
  EXPECT_DOUBLE_EQ(s.total.totp, 0.1);
  EXPECT_DOUBLE_EQ(s.total.tion(1), 11.0);
  EXPECT_DOUBLE_EQ(s.total.tnuc(2), 1.0);
  EXPECT_DOUBLE_EQ(s.total.totn, 6.0);
  EXPECT_DOUBLE_EQ(s.total.tote, 15.0);
  EXPECT_DOUBLE_EQ(s.total.totv, 0.1);
  EXPECT_DOUBLE_EQ(s.total.totr, 0.1);
}

TEST(Normalisation, PerHistoryOneSpecies) {
  // inorm 2: nh = 50, cw = 5, nat = 2; 40 ions (80 atoms) stopped, 10 lost.
  auto& s = rptest::fresh("NRM2");
  s.optc.inorm = 2;
  s.initc.nh = 50;
  s.initc.nat(1) = 2;
  s.cwidth.cw = 5.0;
  s.countc.nback(1) = 20;
  auto& st = s.storc.storc;
  st(1, 7) = 30.0, st(2, 7) = 50.0;
  st(1, 10) = 80.0;
  st(1, 1) = 25.0;
  s.dechan.dechf(2, 1) = 10.0;
  report_text([] { rp::o1d971(1); });
  const auto& t = rp::tables();
  EXPECT_DOUBLE_EQ(st(1, 7), 30.0 / 500.0);  // nh cw nat
  EXPECT_DOUBLE_EQ(st(2, 7), 50.0 / 500.0);
  EXPECT_DOUBLE_EQ(st(1, 10), 80.0 / 500.0);
  EXPECT_DOUBLE_EQ(s.dechan.dechf(2, 1), 10.0 / 500.0);
  EXPECT_DOUBLE_EQ(st(1, 1), 25.0 / 250.0);  // cnorm cw: vacancies per history and Angstrom
  EXPECT_EQ(t.IRP1(1), st(1, 7));
  EXPECT_EQ(t.IPL1(1), st(1, 10));
  EXPECT_EQ(t.DECHF1(2), s.dechan.dechf(2, 1));
  // The range profile adds up to the stopped fraction 40/50 over cw.
  EXPECT_DOUBLE_EQ((st(1, 7) + st(2, 7)) * s.cwidth.cw, 0.8);
}

TEST(Normalisation, TwoSpeciesPerHistoryDamagePerImplantedIon) {
  // inorm 3, B and F of nat 1 and 2: the range of each species over nh cw
  // nat(k); the damage columns over cnorm cw once; dechf stays as it is.
  auto& s = rptest::fresh("NRM3");
  s.optc.inorm = 3;
  s.iz.iz = 12;
  s.initc.nspec = 2;
  s.initc.nat(2) = 2;
  s.countc.nback(2) = 6;  // 6 div 3 = 2 ions: cnorm = 98
  auto& st = s.storc.storc;
  st(1, 7) = 10.0;
  st(1, 8) = 40.0;
  st(1, 1) = 98.0;
  st(1, 3) = 980.0;
  s.dechan.dechf(1, 1) = 4.0;
  s.dechan.dechf(1, 2) = 6.0;
  const std::string b = report_text([] { rp::o1d971(1); });
  const std::string f = report_text([] { rp::o1d971(2); });
  EXPECT_DOUBLE_EQ(st(1, 7), 10.0 / 1000.0);
  EXPECT_DOUBLE_EQ(st(1, 8), 40.0 / 2000.0);
  EXPECT_DOUBLE_EQ(st(1, 1), 98.0 / 980.0);  // divided once
  EXPECT_DOUBLE_EQ(st(1, 3), 1.0);
  EXPECT_EQ(s.dechan.dechf(1, 1), 4.0);
  EXPECT_EQ(s.dechan.dechf(1, 2), 6.0);
  // Both tables show the same damage columns (from column 4 on).
  const auto rb = table_rows(b), rf = table_rows(f);
  ASSERT_EQ(rb.size(), 1u);
  ASSERT_EQ(rf.size(), 1u);
  EXPECT_EQ(rb[0].substr(39), rf[0].substr(39));
  EXPECT_EQ(rb[0].substr(16, 11), " 0.1000E-01");
  EXPECT_EQ(rf[0].substr(16, 11), " 0.2000E-01");
  // No dechanneling copy under inorm 3: zeros, a zero total and no moment lines.
  for (const auto& row : dcp_rows(f)) EXPECT_EQ(row.substr(16), "  0.000E+00");
  EXPECT_NE(f.find("     TOTAL PROBABILITY FOR DECHANNELING=  0.000E+00\n"), std::string::npos);
  const std::string tail = "\n     DECHANNELING PROBABILITY\n";
  EXPECT_EQ(f.substr(f.size() - tail.size()), tail);
  // Species 2 repeats the totals of species 1.
  const auto totals = [](const std::string& t) {
    const auto at = t.find("     TOTAL ENERGY DEPOSITED INTO THE NUCLEAR");
    return t.substr(at, t.find("     TOTAL MOMENTUM DEPOSITED INTO THE NUCLEAR") - at);
  };
  EXPECT_EQ(totals(b), totals(f));
}

TEST(Normalisation, NoneUnderInormZero) {
  auto& s = rptest::fresh("NRM0");
  s.optc.inorm = 0;
  s.iz.iz = 12;
  s.countc.eback(1) = 300.0;
  s.countc.etrans = 700.0;
  auto& st = s.storc.storc;
  fill(1, 3);
  s.dechan.dechf(1, 1) = 5.0;
  const std::string text = report_text([] { rp::o1d971(1); });
  EXPECT_EQ(st(2, 7), 1.0);
  EXPECT_EQ(st(2, 1), 1.0);
  EXPECT_EQ(s.dechan.dechf(1, 1), 5.0);
  for (const auto& row : table_rows(text)) {
    EXPECT_EQ(row.substr(16, 22), " 0.0000E+00 0.0000E+00");  // PARTICLES, PATHLENGTH
    EXPECT_EQ(row.substr(38, 11), " 0.1000E+01");
  }
  for (const auto& row : dcp_rows(text)) EXPECT_EQ(row.substr(16), "  0.000E+00");
  // Only the energy the backscattered and transmitted atoms carried: 1000/100.
  EXPECT_NE(text.find("     TOTAL DEPOSITED ENERGY PER INCOMING ION=      0.100E+02\n"),
            std::string::npos);
  EXPECT_NE(text.find("     ION RANGE\n"
                      "      MEAN PROJECTED RANGE = 0.000E+00     STANDARD DEVIATION =   -0.100E+01\n"),
            std::string::npos);
}

TEST(Normalisation, NoSumsWithoutDamageQuantities) {
  auto& s = rptest::fresh("NODM");
  s.optc.idam = 0;
  fill(1, 3);
  const std::string text = report_text([] { rp::o1d971(1); });
  EXPECT_EQ(s.total.totv, 0.0);
  EXPECT_EQ(s.total.tote, 0.0);
  EXPECT_EQ(s.total.totn, 0.0);
  EXPECT_DOUBLE_EQ(s.total.totp, 0.1);
  EXPECT_EQ(text.find("TOTAL"), text.find("TOTAL       TOTAL"));  // only the table heading
  EXPECT_EQ(text.find("NUCLEAR ENERGY LOSS"), std::string::npos);
  EXPECT_NE(text.find("     ION RANGE\n      MEAN PROJECTED RANGE"), std::string::npos);
}

TEST(Normalisation, DechannelingTotalIsTheSpeciesOwn) {
  // Species 2 prints the totals of species 1, but its own dechanneling total.
  auto& s = rptest::fresh("DECH");
  s.iz.iz = 12;
  s.initc.nspec = 2;
  s.initc.nat(2) = 1;
  fill(1, 2);
  s.storc.storc(1, 8) = 1.0;
  s.dechan.dechf(1, 1) = 10.0;  // / (100 10 1) = 0.01, total 0.01 cw = 0.1
  s.dechan.dechf(2, 2) = 30.0;  // 0.03, total 0.3
  const std::string b = report_text([] { rp::o1d971(1); });
  const std::string f = report_text([] { rp::o1d971(2); });
  EXPECT_NE(b.find("     TOTAL PROBABILITY FOR DECHANNELING=  0.100E+00\n"), std::string::npos);
  EXPECT_NE(f.find("     TOTAL PROBABILITY FOR DECHANNELING=  0.300E+00\n"), std::string::npos);
  EXPECT_NE(f.find("     DECHANNELING PROBABILITY\n"
                   "      MEAN PROJECTED RANGE = 0.200E+02     STANDARD DEVIATION =   -0.100E+01\n"),
            std::string::npos);
}

}  // namespace
