// Whole report sections and profile files byte for byte: the yields and
// stopping-point moments, the run echo's optional blocks, the model line,
// the 1-D profile file, and the frame of the report (failed run, console).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "records/records.h"
#include "tests/reports/states.h"
#include "tests/reports/support.h"
#include "tests/support/child.h"
#include "vsk981/reports/o1d971.h"
#include "vsk981/reports/out981.h"
#include "vsk981/reports/s1d971.h"
#include "vsk981/reports/yields.h"

namespace {

using rptest::report_text;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Yields, MolecularIonSections) {
  // B (nat 1) and F (nat 2), W = 3, 100 ions: 10 transmitted atoms give
  // 10/300 in both sections; 3 B of 100 and 4 F of 200 backscattered.
  auto& s = rptest::fresh("YLDS");
  s.initc.nspec = 2;
  s.initc.nat(2) = 2;
  s.countc.ntrans = 10;
  s.countc.etrans = 5000.0;
  s.countc.nback(1) = 3;
  s.countc.eback(1) = 1500.0;
  s.countc.nback(2) = 4;
  s.countc.eback(2) = 800.0;
  const auto yields_block = [](int k) {
    const std::string t = report_text([k] { rp::yields(k, 3); });
    return t.substr(0, t.find("\n\n\n     AVERAGE") + 1);  // up to the moments block
  };
  EXPECT_EQ(yields_block(1),
            "\n\n"
            "     BACKSCATTERED PARTICLES=     3\n"
            "     ENERGY=0.1500E+04         MOMENTUM=0.0000E+00     BACKSCATTERING YIELD=0.3000E-01\n"
            "     TRANSMITTED  PARTICLES =    10\n"
            "     ENERGY=0.5000E+04         MOMENTUM=0.0000E+00     TRANSMISSION YIELD=0.3333E-01\n"
            "\n");
  EXPECT_EQ(yields_block(2),
            "\n\n"
            "     BACKSCATTERED PARTICLES=     4\n"
            "     ENERGY=0.8000E+03         MOMENTUM=0.0000E+00     BACKSCATTERING YIELD=0.2000E-01\n"
            "     TRANSMITTED  PARTICLES =    10\n"
            "     ENERGY=0.5000E+04         MOMENTUM=0.0000E+00     TRANSMISSION YIELD=0.3333E-01\n"
            "\n");
}

TEST(Yields, MomentsBlockWithTheLateralLine) {
  // The two-point distribution of the moment tests: three ions at 10 and one
  // at 20 (paths equal to the depths), lateral 1, -1, 2, 0: q = 1.5,
  // sl = 1.2247, X*Y**2 = 60/(4 sl^3) = 8.165, X**2*Y**2 = 600/(4 q^2) = 66.67,
  // KURTOSIS = 18/(4 q^2) = 2; 10 collisions in 4 histories.
  auto& s = rptest::fresh("MOMS");
  s.optc.iprint = 1;
  s.initc.nh = 4;
  s.countc.ncoll = 10;
  const double x[] = {10, 10, 10, 20}, y[] = {1, -1, 2, 0}, w[] = {1, 1, 1, 1};
  rptest::add_stops(1, 4, x, y, x, w);
  const std::string t = report_text([] { rp::yields(1, 1); });
  EXPECT_EQ(t.substr(t.find("\n\n\n     AVERAGE") + 1),
            "\n\n"
            "     AVERAGE DEPTH= 0.125D+02   AVERAGE PATHLENGTH= 0.125D+02  AVER. NUMBER ION COLL.= "
            "0.250E+01\n"
            "     STANDARD DEV.= 0.433D+01   STANDARD DEVIATION= 0.433D+01\n"
            "     SKEWNESS GAMMA= 0.115D+01\n"
            "     KURTOSIS BETA= 0.233D+01\n"
            "\n"
            " LATERAL STANDARD DEVIATION =  0.122D+01\n"
            "  X*Y**2  =  0.816D+01   X**2*Y**2 =  0.667D+02   KURTOSIS=  0.200D+01\n"
            "\n");
}

TEST(Yields, NothingImplanted) {
  auto& s = rptest::fresh("NONE");
  s.optc.iprint = 1;
  s.initc.nh = 2;
  s.countc.nback(1) = 2;
  s.countc.ncoll = 3;
  s.sum.sum(1, 1) = 1.0;  // left from an earlier run: nimpl = 0 still wins
  const std::string t = report_text([] { rp::yields(1, 1); });
  EXPECT_NE(t.find("     AVERAGE DEPTH= 0.000D+00   AVERAGE PATHLENGTH= 0.000D+00  "
                   "AVER. NUMBER ION COLL.= 0.150E+01\n"
                   "     STANDARD DEV.= 0.000D+00   STANDARD DEVIATION= 0.000D+00\n"),
            std::string::npos);
  EXPECT_NE(t.find(" LATERAL STANDARD DEVIATION =  0.000D+00\n"
                   "  X*Y**2  =  0.000D+00   X**2*Y**2 =  0.000D+00   KURTOSIS=  0.000D+00\n"),
            std::string::npos);
}

// The 1-D profile file of species k as written.
std::string profile_file(int k) {
  std::remove(std::string(rs::state().inout1.f1d(k).trimmed()).c_str());
  rp::s1d971(k);
  return vsktest::slurp(std::string(rs::state().inout1.f1d(k).trimmed()));
}

TEST(ProfileFile, OneValuePerIntervalWithoutDamage) {
  auto& s = rptest::fresh("P1DA");
  s.optc.idam = 0;
  s.iz.iz = 12;  // no dechanneling lines without damage quantities
  s.total.nrow = 3;
  s.storc.storc(1, 7) = 0.25;
  s.storc.storc(2, 7) = -0.25;      // a negative value keeps its sign in the ten columns
  s.storc.storc(3, 7) = 1.5e-120;  // three-digit exponent without its letter
  s.storc.storc(1, 1) = 9.0;        // not written
  EXPECT_EQ(profile_file(1),
            "    0    3 0.100E+02\n"
            " 0.250E+00\n"
            "-0.250E+00\n"
            " 0.150-119\n");
}

TEST(ProfileFile, SevenValuesAndTheDechannelingLine) {
  auto& s = rptest::fresh("P1DB");
  s.iz.iz = 12;
  s.initc.nspec = 2;
  s.total.nrow = 2;
  auto& st = s.storc.storc;
  st(1, 8) = 0.5;   // species 2
  st(1, 7) = 0.75;  // species 1: not in this file
  s.total.tnuc(1) = 2.0;
  s.total.tion(1) = 3.0;
  st(1, 1) = 0.125;
  st(1, 6) = 0.0625;
  s.dechan.dechf(1, 2) = 0.01;
  s.dechan.dechf(2, 2) = 0.02;
  EXPECT_EQ(profile_file(2),
            "    1    2 0.100E+02\n"
            " 0.500E+00  0.200E+01  0.300E+01  0.125E+00  0.625E-01  0.000E+00  0.000E+00\n"
            " 0.100E-01\n"
            " 0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n"
            " 0.200E-01\n");
  // iz 9 and below: one line per interval.
  s.iz.iz = 9;
  EXPECT_EQ(rptest::lines_of(profile_file(2)).size(), 3u);
}

TEST(ProfileFile, FollowsTheDepthTable) {
  // An empty table: the header and one line. A full table: 400 lines.
  auto& s = rptest::fresh("P1DC");
  s.storc.storc(3, 7) = 1.0;  // interval 1 empty: no row
  report_text([] { rp::o1d971(1); });
  EXPECT_EQ(profile_file(1),
            "    1    1 0.100E+02\n"
            " 0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00\n");

  auto& f = rptest::fresh("P1DC");
  f.projc.xc1 = 1e6;
  for (int i = 1; i <= 400; ++i) f.storc.storc(i, 7) = 1.0;
  report_text([] { rp::o1d971(1); });
  const auto lines = rptest::lines_of(profile_file(1));
  EXPECT_EQ(lines.size(), 401u);
  EXPECT_EQ(lines[0], "    1  400 0.100E+02");
}

TEST(ProfileFile, LastIntervalCarriesItsDeposition) {
  // The depth limit cuts the table after 2 rows; interval 3, the last of the
  // file, still holds deposition: the file gives it (nuclear 5 + 2, electronic
  // 4 + 1) instead of the zeros of an unformed row.
  auto& s = rptest::fresh("P1DD");
  s.optc.inorm = 0;
  s.projc.xc1 = 25.0;
  auto& st = s.storc.storc;
  for (int i = 1; i <= 3; ++i) st(i, 5) = 5.0, st(i, 2) = 2.0, st(i, 3) = 4.0, st(i, 4) = 1.0;
  report_text([] { rp::o1d971(1); });
  ASSERT_EQ(s.total.nrow, 3);
  EXPECT_EQ(s.total.tnuc(3), 0.0);  // the report's record is as the table left it
  const auto lines = rptest::lines_of(profile_file(1));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], lines[3]);
  EXPECT_EQ(lines[3],
            " 0.000E+00  0.700E+01  0.500E+01  0.000E+00  0.000E+00  0.000E+00  0.000E+00");
}

TEST(RunEcho, OptionalBlocks) {
  auto& s = rptest::fresh("ECHO");
  std::string t = report_text([] { rp::run_echo(1); });
  EXPECT_EQ(t.find("DOSE"), std::string::npos);  // idef = 1
  EXPECT_EQ(t.find("splitting"), std::string::npos);
  EXPECT_EQ(t.find("SIGDEPTH"), std::string::npos);
  EXPECT_EQ(t.find("ntraj="), std::string::npos);
  EXPECT_EQ(t.find("Layer No."), std::string::npos);

  // Three components print their heading three times; sigdepth in nm; a
  // Miller index beyond I2 fills its field with asterisks; with nexp = 5,
  // C5 of the potential is printed twice.
  rptest::fresh("ECHO");
  s.latt.idef = 2;
  s.split.nsplmx = 1;
  s.split1.sigdepth = 4000.0;
  s.traj.itraj = 2;
  s.layer.nlayer = 3;
  s.layer.ncl(2) = 3;
  s.layer.ncl(3) = 1;
  s.surfc.cosurf(1) = -10;
  s.surfc.cosurf(3) = 100;
  s.it.nexp = 5;
  t = report_text([] { rp::run_echo(1); });
  EXPECT_NE(t.find("      DOSE      NDOSE"), std::string::npos);
  EXPECT_NE(t.find("\n          SIGDEPTH= 0.400E+03 nm\n"), std::string::npos);
  EXPECT_EQ(t.find("ntraj="), std::string::npos);  // itraj 2 prints no trajectory line
  EXPECT_NE(t.find("          Layer No.    1\n"), std::string::npos);
  EXPECT_NE(t.find("          Layer No.    2\n"), std::string::npos);
  EXPECT_EQ(count(t, "      il   tl        zll       mtl\n"), 4u);
  EXPECT_NE(t.find("   cosurf=**  0 **\n"), std::string::npos);
  EXPECT_EQ(count(t, "0.9307E+01"), 2u);

  // nexp = 0: the headings and the extra line only.
  rptest::fresh("ECHO");
  s.it.nexp = 0;
  t = report_text([] { rp::run_echo(1); });
  EXPECT_NE(t.find("     CV          BV          CCA\n\n"
                   "                             0.9307E+01\n\n     PRECR ="),
            std::string::npos);
}

TEST(RunEcho, RootOfTheThermalDisplacementOnce) {
  auto& s = rptest::fresh("ZLAT");
  s.initc.nspec = 2;
  s.zlattd.zlattd = 0.0081;
  const std::string t1 = report_text([] { rp::run_echo(1); });
  const std::string t2 = report_text([] { rp::run_echo(2); });
  EXPECT_DOUBLE_EQ(s.zlattd.zlattd, 0.09);
  EXPECT_NE(t1.find("      zlattd (A): 0.900E-01\n"), std::string::npos);
  EXPECT_NE(t2.find("      zlattd (A): 0.900E-01\n"), std::string::npos);
  EXPECT_EQ(s.projc.elvw, 20.0);  // the echo prints its reciprocal and leaves it
}

// The report of a state without species sections: banner, run-wide lines
// and the model line.
std::string frame_only() {
  rs::state().initc.nspec = 0;
  std::remove("FRAM.OUT");
  vsktest::run_in_child([] { return rec::run_program(rp::out981); });
  return vsktest::slurp("FRAM.OUT");
}

TEST(Frame, ModelLine) {
  const std::string head =
      "\n          Velmora-SKAD\n\n\n\n"
      "     irea=   0    iwri   1    filename:FRAM.ST       \n\n";
  const struct {
    int iopt1, iopt;
    const char* line;
  } cases[] = {
      {1, 1, "           COULOMB,MOLIERE -- COMBINATION OF BETHE-BLOCH AND LINDHARD-SCHARFF\n\n"},
      {1, 2, "           COULOMB,UNIVERSAL --- COMBINATION OF BETHE-BLOCH AND LINDHARD-SCHARFF\n\n"},
      {1, 3, "           COULOMB,KRC -- COMBINATION OF BETHE-BLOCH AND LINDHARD-SCHARFF\n\n"},
      {2, 1, "           COULOMB, MOLIERE --- ZIEGLER, BIERSACK, LITTMARK\n\n"},
      {2, 3, ""},
      {23, 2, ""},
  };
  for (const auto& c : cases) {
    auto& s = rptest::fresh("FRAM");
    s.optc.iopt1 = c.iopt1;
    s.optc.iopt = c.iopt;
    EXPECT_EQ(frame_only(), head + c.line) << c.iopt1 << " " << c.iopt;
  }
}

TEST(Frame, IncidentPointAndPredamageLines) {
  auto& s = rptest::fresh("FRAM");
  s.inip.iinip = 1;
  s.inip.finip = "INCIDENT.PTS";
  s.pvac0.ipred = 2;
  s.pvac0.fpred = "DAMAGEPROFILE1";
  EXPECT_EQ(frame_only(),
            "\n          Velmora-SKAD\n\n\n\n"
            "     irea=   0    iwri   1    filename:FRAM.ST       \n\n"
            "     input file for incident points:     INCIDENT.PTS\n\n"
            "     input file for predamage:     DAMAGEPROFILE1\n\n");
}

TEST(Frame, FailedRunWritesNothing) {
  // After a refused rerun file: two console lines; the report is opened (and
  // so exists) but gets no line; no profile file.
  auto& s = rptest::fresh("FAIL");
  s.wrirea.irea = -1;
  std::remove("FAIL.OUT");
  std::remove("FAIL.1D1");
  const auto r = vsktest::run_in_child([] { return rec::run_program(rp::out981); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "          start out981\n          end out981\n");
  EXPECT_TRUE(std::filesystem::exists("FAIL.OUT"));
  EXPECT_EQ(vsktest::slurp("FAIL.OUT"), "");
  EXPECT_FALSE(std::filesystem::exists("FAIL.1D1"));
}

TEST(Frame, NoDataFilesWithoutIplot) {
  rptest::fill_single();
  rs::state().optc.iplot = 0;
  std::remove("SNGL.1D1");
  const auto r = vsktest::run_in_child([] { return rec::run_program(rp::out981); });
  EXPECT_EQ(r.out,
            "          start out981\n"
            "          writing to output file     SNGL.OUT      \n"
            "          output file   SNGL.OUT         closed\n"
            "          end out981\n");
  EXPECT_FALSE(std::filesystem::exists("SNGL.1D1"));
  // The report ends with the last moments of the species' depth part (as in
  // the golden copy of this state).
  const std::string t = vsktest::slurp("SNGL.OUT");
  const std::string tail =
      "     DECHANNELING PROBABILITY\n"
      "      MEAN PROJECTED RANGE = 0.267E+02     STANDARD DEVIATION =    0.471E+01\n"
      "     SKEWNESS =             -0.707E+00     KURTOSIS =              0.150E+01\n";
  ASSERT_GE(t.size(), tail.size());
  EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
}

TEST(Frame, SectionsByTheirSwitches) {
  // The state of the golden case "twod" (two species) with some switches
  // turned off: which sections and files each switch brings.
  const struct {
    const char* what;
    int iplot, imark, nmark, iz;
    int maps, cells, flux;  // times "X-Y PLANE", the channeling tables, "DIFFERENTIAL FLUX"
    bool twod, spectra;     // TWOD.2D, TWOD.EA1 and TWOD.EA2 written
  } cases[] = {
      {"no data files", 0, 1, 2, 12, 1, 1, 2, false, false},
      {"markers on without planes", 1, 1, 0, 12, 1, 1, 0, true, true},
      {"markers off", 1, 0, 2, 12, 1, 1, 0, true, false},
      {"no dechanneling statistics", 1, 1, 2, 5, 1, 0, 2, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rptest::fill_twod();
    auto& s = rs::state();
    s.optc.iplot = c.iplot;
    s.optc.imark = c.imark;
    s.markp.nmark = c.nmark;
    s.iz.iz = c.iz;
    for (const char* f : {"TWOD.OUT", "TWOD.2D", "TWOD.EA1", "TWOD.EA2"}) std::remove(f);
    const auto r = vsktest::run_in_child([] { return rec::run_program(rp::out981); });
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string t = vsktest::slurp("TWOD.OUT");
    EXPECT_EQ(count(t, "RESULTS ------ X-Y PLANE"), static_cast<std::size_t>(c.maps));
    EXPECT_EQ(count(t, "\n  CHANNELED PARTICLES/NH"), static_cast<std::size_t>(c.cells));
    EXPECT_EQ(count(t, "DIFFERENTIAL FLUX"), static_cast<std::size_t>(c.flux));
    EXPECT_EQ(std::filesystem::exists("TWOD.2D"), c.twod);
    EXPECT_EQ(std::filesystem::exists("TWOD.EA1"), c.spectra);
    EXPECT_EQ(std::filesystem::exists("TWOD.EA2"), c.spectra);
    if (c.spectra && c.nmark == 0) {
      EXPECT_EQ(vsktest::slurp("TWOD.EA2"), " 0.0000E+00\n         0\n");
    }
  }
}

}  // namespace
