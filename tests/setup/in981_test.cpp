// The run input reader: both fixtures read into the expected run state, the
// derived values against hand-derived figures, conditional and repeated
// records, and text digits in numeric fields.
#include "vsk981/setup/in981.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/records.h"
#include "runstate/runstate.h"
#include "tests/setup/runinput_files.h"
#include "vsk981/setup/ranmar.h"

namespace {

using vsktest::RunInput;
namespace b10s = vsktest::b10s;
namespace bf2o = vsktest::bf2o;

class In981 : public ::testing::Test {
 protected:
  void TearDown() override {
    rec::flush(rec::kStdout);
    rs::reset();
  }
  // Saves the run input file under name and reads it with a fresh state.
  static void read_file(const RunInput& f, const char* name) {
    f.save(name);
    vsktest::fresh_state(name);
    vsk::in981();
  }
  vsktest::ScratchDir dir_;
};

// Every field of B10S.DAT (10 keV boron into (100) silicon, as the dialog
// writes it) and the values derived from it. Reals written with E10.3 are
// read back as the decimal numbers of their digits (correctly rounded), so
// they compare exactly with the same literals.
TEST_F(In981, BoronFixtureReadsIntoTheRunState) {
  read_file(RunInput::fixture("B10S.DAT"), "B10S.DAT");
  const rs::RunState& s = rs::state();

  EXPECT_EQ(s.inout.iuout, 10);
  EXPECT_EQ(s.inout.fout, rec::Text<14>("B10S.OUT"));
  EXPECT_EQ(s.inout1.iu1d, 11);
  EXPECT_EQ(s.inout1.iu2d, 12);
  EXPECT_EQ(s.inout1.iuea, 13);
  EXPECT_EQ(s.inout1.f1d(1), rec::Text<14>("B10S.1D1"));
  EXPECT_EQ(s.inout1.f2d(1), rec::Text<14>(""));
  EXPECT_EQ(s.inout1.fea(1), rec::Text<14>(""));
  EXPECT_EQ(s.wrirea.iunrr, 14);
  EXPECT_EQ(s.wrirea.fnrr, rec::Text<14>("B10S.ST"));
  EXPECT_EQ(s.wrirea.iwri, 1);
  EXPECT_EQ(s.wrirea.irea, 0);
  EXPECT_EQ(s.wrirea.nprog, 10);

  EXPECT_EQ(s.initc.nspec, 1);
  EXPECT_EQ(s.initc.nat(1), 1);
  EXPECT_EQ(s.initc.z1(1), 5.0);
  EXPECT_EQ(s.initc.m1(1), 11.0);
  EXPECT_EQ(s.initc.e0(1), 10000.0);  // the whole ion's energy: one atom
  EXPECT_EQ(s.initc.resv, 0.0);
  EXPECT_EQ(s.initc.ix0, 147483647);
  EXPECT_EQ(s.initc.nh, 300);
  EXPECT_EQ(s.lamb.alamb(1), 1.01);
  EXPECT_EQ(s.lambl.alambl(1, 1), 1.01);  // the substrate's position takes alamb
  EXPECT_EQ(s.cex1.cex1(1), 1.0);
  EXPECT_EQ(s.cex1.cex2(1), 1.0);

  EXPECT_EQ(s.dose.dose, 0.0);
  EXPECT_EQ(s.dose.ndose, 300);
  EXPECT_EQ(s.dose.nhh, 0);
  EXPECT_EQ(s.idispl.idispl, 0);
  EXPECT_EQ(s.pvacl.ipvacl, -1);
  EXPECT_EQ(s.latt.idef, 1);
  EXPECT_EQ(s.traj.itraj, 0);
  EXPECT_EQ(s.traj.trafj, rec::Text<12>(""));
  EXPECT_EQ(s.i110.i110, 0);

  EXPECT_EQ(s.inia.theta0, 7.0);
  EXPECT_EQ(s.inia.phi0, 22.0);
  EXPECT_EQ(s.div.thdiv, 0.0);
  EXPECT_EQ(s.div.thcal, 0.0);
  EXPECT_EQ(s.projc.elvw, 1.0);
  EXPECT_EQ(s.projc.ec1, 5.0);
  EXPECT_EQ(s.projc.xc1, 1e10);
  EXPECT_EQ(s.projc.yc1, 1e10);
  EXPECT_EQ(s.projc.zc1, 1e10);
  EXPECT_EQ(s.projc.fproj, 0.0);
  EXPECT_EQ(s.cwidth.cw, 5.0);
  EXPECT_EQ(s.cwidth.cwh, 0.0);
  EXPECT_EQ(s.cwidth.cwsc, 5.0);

  EXPECT_EQ(s.optc.iprint, 0);
  EXPECT_EQ(s.optc.idam, 1);
  EXPECT_EQ(s.optc.inorm, 2);
  EXPECT_EQ(s.optc.iplot, 1);
  EXPECT_EQ(s.optc.imark, 0);
  EXPECT_EQ(s.optc.imasel, 0);
  EXPECT_EQ(s.optc.ipls, 1);
  EXPECT_EQ(s.optc.iopt, 2);
  EXPECT_EQ(s.optc.iopt1, 23);
  EXPECT_EQ(s.ielstr.ielstr, 0);
  EXPECT_EQ(s.ielstr.itau, 0);
  EXPECT_EQ(s.it.precr, 1e-5);
  EXPECT_EQ(s.it.nexp, 4);

  EXPECT_EQ(s.latt.ltype, 4);
  EXPECT_EQ(s.latt.alat, 2.715);  // the preset text "+2.715e+00" in an E10.3 field
  EXPECT_EQ(s.targc.rho, 2.33);
  EXPECT_EQ(s.geomc.tt, 1e10);
  EXPECT_EQ(s.targc.z, 14.0);
  EXPECT_EQ(s.targc.mt, 28.1);  // 28.09 written with three digits
  EXPECT_EQ(s.targc.ck, 1.0);
  EXPECT_EQ(s.targc.cex, 1.0);
  EXPECT_EQ(s.targc.elsc, 0.0);
  EXPECT_EQ(s.targc.t, 300.0);
  EXPECT_EQ(s.targc.td, 500.0);
  EXPECT_EQ(s.iz.iz, 1);
  EXPECT_EQ(s.iz.inn, 0);
  EXPECT_EQ(s.targc.ed, 15.0);
  EXPECT_EQ(s.targc.ef, 1e-7);

  // No amorphous layers: position 1 alone, the substrate.
  EXPECT_EQ(s.layer.nlayer, 1);
  EXPECT_EQ(s.layer.ttl(1), 0.0);
  EXPECT_EQ(s.layer.ncl(1), 1);
  EXPECT_EQ(s.layer.rhol(1), 2.33);
  EXPECT_EQ(s.layer.tl(1, 1), 1.0);
  EXPECT_EQ(s.layer.zll(1, 1), 14.0);
  EXPECT_EQ(s.layer.mtl(1, 1), 28.1);

  // Silicon preset texts of the 1985 set, read as E12.5 fields.
  EXPECT_EQ(s.vfermc.vfermc, 0.97411);
  const double protoc[13] = {2.072, 4.4516e-3, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3,
                             3.5198e-2, 1.0, 0.0, 0.0, 0.0, 1.0};
  for (int m = 1; m <= 13; ++m) {
    EXPECT_EQ(s.protoc.protoc(m), protoc[m - 1]) << "protoc " << m;
    EXPECT_EQ(s.prol.prol(1, 1, m), protoc[m - 1]) << "prol(1,1," << m << ")";
  }
  EXPECT_EQ(s.vfl.vfl(1, 1), 0.97411);

  EXPECT_EQ(s.surfc.es1, 2.8);
  EXPECT_EQ(s.surfc.es2, 2.8);
  EXPECT_EQ(s.surfc.cosurf(1), 1);
  EXPECT_EQ(s.surfc.cosurf(2), 0);
  EXPECT_EQ(s.surfc.cosurf(3), 0);
  EXPECT_EQ(s.inip.iinip, 0);
  EXPECT_EQ(s.inip.finip, rec::Text<12>(""));
  EXPECT_EQ(s.pvac0.ipred, 0);
  EXPECT_EQ(s.pvac0.fpred, rec::Text<14>(""));

  // imark 0: no marker records; record 38 follows record 35.
  EXPECT_EQ(s.markp.nmark, 0);
  EXPECT_EQ(s.split1.isplw, 1);
  EXPECT_EQ(s.split1.ispl, 1);
  EXPECT_EQ(s.split1.nsplv, 0);
  EXPECT_EQ(s.split1.isigdepth, 10);

  // Boron at 10 keV (not below 10000 eV): s = 0.93 - 0.000125 x 10 = 0.92875,
  // D = 0.2/10 + 0.0075 - 0.075 x 0.01^2 = 0.0274925.
  EXPECT_NEAR(s.am.am(1, 3), 0.92875, 1e-15);
  EXPECT_NEAR(s.am.am(1, 4), 0.0274925, 1e-15);
  // Splitting with ndose 300: trunc(ln 150 / ln 2 + 1) = trunc(8.23) = 8.
  EXPECT_EQ(s.split.nsplmx, 8);
  EXPECT_EQ(s.split.vz1, 0.75);
  EXPECT_EQ(s.split.vz2, 10.0);
  EXPECT_EQ(s.split.ninit, 1);
  EXPECT_EQ(s.split.inf, 0);
}

// BF2O.DAT: two species, one SiO2 layer of two components, two marker planes.
TEST_F(In981, MolecularFixtureReadsRepeatedAndConditionalRecords) {
  read_file(RunInput::fixture("BF2O.DAT"), "BF2O.DAT");
  const rs::RunState& s = rs::state();

  EXPECT_EQ(s.initc.nspec, 2);
  EXPECT_EQ(s.initc.nat(1), 1);
  EXPECT_EQ(s.initc.nat(2), 2);
  EXPECT_EQ(s.initc.z1(2), 9.0);
  EXPECT_EQ(s.initc.m1(2), 19.0);
  // 49 keV over S = 1 x 11 + 2 x 19 = 49 amu: 1000 eV per amu.
  EXPECT_EQ(s.initc.e0(1), 11000.0);
  EXPECT_EQ(s.initc.e0(2), 19000.0);
  EXPECT_EQ(s.initc.nh, 200);
  EXPECT_EQ(s.inout1.f1d(1), rec::Text<14>("BF2O.1D1"));
  EXPECT_EQ(s.inout1.f1d(2), rec::Text<14>("BF2O.1D2"));
  EXPECT_EQ(s.lamb.alamb(1), 1.01);
  EXPECT_EQ(s.lamb.alamb(2), 0.95);
  // Boron at 11 keV: s = 0.93 - 0.001375, D = 0.2/11 + 0.0075 - 0.075 x 0.011^2.
  EXPECT_NEAR(s.am.am(1, 3), 0.928625, 1e-15);
  EXPECT_NEAR(s.am.am(1, 4), 0.2 / 11 + 0.0075 - 0.075 * 0.011 * 0.011, 1e-15);
  // Fluorine (trunc(9.09) = 9) is none of the three.
  EXPECT_EQ(s.am.am(2, 3), 0.0);
  EXPECT_EQ(s.am.am(2, 4), 0.0);

  ASSERT_EQ(s.layer.nlayer, 2);
  EXPECT_EQ(s.layer.ttl(2), 100.0);
  EXPECT_EQ(s.layer.ncl(2), 2);
  EXPECT_EQ(s.layer.rhol(2), 2.2);
  EXPECT_EQ(s.lambl.alambl(2, 1), 1.01);
  EXPECT_EQ(s.lambl.alambl(2, 2), 0.95);
  EXPECT_EQ(s.lambl.alambl(1, 2), 0.95);
  EXPECT_EQ(s.layer.tl(2, 1), 1.0);
  EXPECT_EQ(s.layer.zll(2, 1), 14.0);
  EXPECT_EQ(s.layer.mtl(2, 1), 28.1);
  EXPECT_EQ(s.layer.tl(2, 2), 2.0);
  EXPECT_EQ(s.layer.zll(2, 2), 8.0);
  EXPECT_EQ(s.layer.mtl(2, 2), 16.0);
  EXPECT_EQ(s.vfl.vfl(2, 1), 0.97411);
  EXPECT_EQ(s.vfl.vfl(2, 2), 0.93942);
  const double si[13] = {2.072, 4.4516e-3, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3, 3.5198e-2, 0, 0, 0, 0, 0};
  const double ox[13] = {0.75253, 5.0314e-3, 4.0824, 0.30067, 2455.8, 1.0181, 5069.7, 1.7426e-2, 0, 0, 0, 0, 0};
  for (int m = 1; m <= 13; ++m) {
    EXPECT_EQ(s.prol.prol(2, 1, m), si[m - 1]) << "Si coefficient " << m;
    EXPECT_EQ(s.prol.prol(2, 2, m), ox[m - 1]) << "O coefficient " << m;
  }
  // The substrate position is filled after the layers, from the substrate records.
  EXPECT_EQ(s.layer.zll(1, 1), 14.0);
  EXPECT_EQ(s.layer.rhol(1), 2.33);
  EXPECT_EQ(s.prol.prol(1, 1, 13), 1.0);
  EXPECT_EQ(s.surfc.cosurf(1), 1);

  ASSERT_EQ(s.markp.nmark, 2);
  EXPECT_EQ(s.markp.imkf, 1);
  // Depths 20 and 100 lattice constants, stored in Angstrom.
  EXPECT_EQ(s.markp.markp(1, 1), 20.0 * 2.715);
  EXPECT_NEAR(s.markp.markp(1, 1), 54.3, 1e-12);
  EXPECT_NEAR(s.markp.markp(2, 1), 271.5, 1e-12);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(s.markp.markp(i, 2), 500.0);
    EXPECT_EQ(s.markp.markp(i, 3), 20000.0);
    EXPECT_EQ(s.markp.markp(i, 4), 5.0);
    EXPECT_EQ(s.markp.markp(i, 5), 90.0);
  }
  EXPECT_EQ(s.markf.markf(1), rec::Text<12>("BF2O.MK1"));
  EXPECT_EQ(s.markf.markf(2), rec::Text<12>("BF2O.MK2"));
  EXPECT_EQ(s.markp.markp(3, 1), 0.0);

  EXPECT_EQ(s.split1.ispl, 0);
  EXPECT_EQ(s.split.nsplmx, 0);
  EXPECT_EQ(s.split.vz2, 10.0);
}

// The marker records are read only when imark is not 0: with imark 0 the
// record after 35 is 38; with imark on, nmark 0, a negative nmark or an
// all-blank record 36 give no record 37.
TEST_F(In981, MarkerRecordsAreConditional) {
  struct Case {
    const char* name;
    const char* rec36;  // nullptr: no record 36
    int imark;
    int nmark;
  };
  const Case cases[] = {
      {"imark 0", nullptr, 0, 0},
      {"nmark 0", "    0    1", 1, 0},
      {"nmark negative", "   -2    1", 2, -2},
      {"blank record 36", "", 1, 0},
  };
  for (const Case& c : cases) {
    RunInput f = RunInput::fixture("B10S.DAT");
    // Without data files (iplot 0): the spectrum files would need names.
    if (c.imark != 0) f.set(b10s::kRec16, "    0    1    2    0    " + std::to_string(c.imark) + "    0    1");
    if (c.rec36) f.insert(b10s::kRec38, {c.rec36});
    read_file(f, "MARK.DAT");
    const rs::RunState& s = rs::state();
    EXPECT_EQ(s.optc.imark, c.imark) << c.name;
    EXPECT_EQ(s.markp.nmark, c.nmark) << c.name;
    // Record 38 is read where the switches put it.
    EXPECT_EQ(s.split1.isplw, 1) << c.name;
    EXPECT_EQ(s.split1.isigdepth, 10) << c.name;
    EXPECT_EQ(s.markp.markp, rs::Markp{}.markp) << c.name;
  }

  // A marker depth of 10 lattice constants with alat 2.715 is 27.15 Angstrom.
  RunInput f = RunInput::fixture("B10S.DAT");
  f.set(b10s::kRec16, "    0    1    2    0    1    0    1");
  f.insert(b10s::kRec38, {"    1    1", " 0.10000E+02 0.10000E+03 0.10000E+05 0.10000E+01 0.90000E+02MARK1"});
  read_file(f, "MARK.DAT");
  EXPECT_EQ(rs::state().markp.markp(1, 1), 10.0 * 2.715);
  EXPECT_NEAR(rs::state().markp.markp(1, 1), 27.15, 1e-12);
  EXPECT_EQ(rs::state().markf.markf(1), rec::Text<12>("MARK1"));
  EXPECT_EQ(rs::state().split1.isigdepth, 10);
}

// Numbers in any form that the field accepts: the 5-column integer 4
// followed by the text 2.715 and five blanks; the text without a point takes
// its last three digits as decimals; a blank field is 0.
TEST_F(In981, Record19AcceptsTextDigits) {
  struct Case {
    const char* line;
    int ltype;
    double alat;
  };
  const Case cases[] = {
      {"    42.715     ", 4, 2.715},
      {"    4+2.715e+00", 4, 2.715},
      {"    40.2715E+01", 4, 2.715},
      {"    4     2715", 4, 2.715},
  };
  for (const Case& c : cases) {
    read_file(RunInput::fixture("B10S.DAT").set(b10s::kRec19, c.line), "R19.DAT");
    EXPECT_EQ(rs::state().latt.ltype, c.ltype) << c.line;
    EXPECT_EQ(rs::state().latt.alat, c.alat) << c.line;
  }
  // A blank field reads 0, which is no lattice constant: refused.
  try {
    read_file(RunInput::fixture("B10S.DAT").set(b10s::kRec19, "    4"), "R19.DAT");
    ADD_FAILURE() << "a blank lattice constant was accepted";
  } catch (const rec::Error& e) {
    EXPECT_EQ(std::string(e.what()), "run input record 19: alat = 0 is not a lattice constant above 0");
    rec::close(7);
  }
}

// idef follows the damage model alone; the value in record 8 has no effect.
TEST_F(In981, SiteClassesFollowTheDamageModel) {
  struct Case {
    int ipvacl;
    int idef_in_file;
    int idef;
  };
  const Case cases[] = {{-1, 2, 1}, {-1, 0, 1}, {-7, 2, 1}, {0, 1, 2}, {3, 1, 2}, {6, 0, 2}};
  for (const Case& c : cases) {
    RunInput f = RunInput::fixture("B10S.DAT");
    f.set(b10s::kRec8, " 0.000E+00       300    0" + rec::format_i(c.idef_in_file, 5) + "    0");
    f.set(b10s::kRec9, rec::format_i(c.ipvacl, 5) + " 0.000E+00 0.000E+00");
    read_file(f, "IDEF.DAT");
    EXPECT_EQ(rs::state().latt.idef, c.idef) << "ipvacl " << c.ipvacl;
  }
}

// A new run seeds the generator from ix0; a continued run leaves raset1 for
// its rerun file, whatever ix0 holds.
TEST_F(In981, GeneratorIsSeededOnlyForANewRun) {
  rs::reset();
  vsk::rmarin(147483647);
  const rs::Raset1 seeded = rs::state().raset1;

  read_file(RunInput::fixture("B10S.DAT"), "SEED.DAT");
  EXPECT_EQ(rs::state().raset1, seeded);

  RunInput f = RunInput::fixture("B10S.DAT");
  f.set(3, "   14B10S.ST           1    1   10");  // irea 1
  read_file(f, "SEED.DAT");
  EXPECT_EQ(rs::state().wrirea.irea, 1);
  EXPECT_EQ(rs::state().raset1, rs::Raset1{});
}

// The rule for boron, phosphorus and arsenic species, by hand from its
// formulas. The element is trunc(1.01 z1): 4.96 counts as boron (5.0096),
// 4.9 does not (4.949).
TEST(Amset, BoronPhosphorusArsenicTable) {
  struct Case {
    const char* name;
    double z1, e0;  // atomic number, energy in eV
    double a3, a4;
  };
  const double b2mev = 1.0 - 0.11 / std::pow(2e6 / 3e5, 1.2);  // 0.98871 > 0.97, so A4 = 0
  const double b400 = 1.0 - 0.11 / std::pow(4e5 / 3e5, 1.2);   // 0.92211 <= 0.97, so A4 = F = max(0, -0.004)
  const Case cases[] = {
      // s = 0.905, A4 = max(0, 0.001 + 0.0075 - 0.003); ramp 40 keV x 0.0001.
      {"B 200 keV", 5.0, 2e5, 0.905 + 0.004, 0.0055},
      // s = 0.68 < 0.89; the ramp adds 0.184 and caps at 1.
      {"B 2 MeV", 5.0, 2e6, 1.0, 0.0},
      {"B 400 keV", 5.0, 4e5, b400 + 0.024, 0.0},
      // Below 10 keV: D = 0.0275 - 0.075 x 0.005^2.
      {"B 5 keV", 5.0, 5e3, 0.93 - 0.000625, 0.0275 - 0.075 * 0.005 * 0.005},
      {"B 10 keV", 5.0, 1e4, 0.92875, 0.0274925},
      {"z1 4.96 is boron", 4.96, 1e4, 0.92875, 0.0274925},
      {"z1 4.9 is not", 4.9, 1e4, 0.0, 0.0},
      // s = 1.035 > 1: 1 and 0; the ramp's t > 1 keeps them.
      {"P 400 keV", 15.0, 4e5, 1.0, 0.0},
      {"P 40 keV", 15.0, 4e4, 0.9, 0.07},
      {"P 160 keV, no ramp", 15.0, 1.6e5, 0.945, 0.07},
      {"As 100 keV", 33.0, 1e5, 0.94, 0.04},
      {"As 500 keV", 33.0, 5e5, 0.94 + 0.034, 0.04},
      {"Si", 14.0, 1e5, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    rs::reset();
    rs::state().initc.z1(2) = c.z1;
    rs::state().initc.e0(2) = c.e0;
    vsk::amset(2);
    // Sums of a few terms of order 1: a few ulp.
    EXPECT_NEAR(rs::state().am.am(2, 3), c.a3, 1e-14) << c.name;
    EXPECT_NEAR(rs::state().am.am(2, 4), c.a4, 1e-14) << c.name;
    EXPECT_EQ(rs::state().am.am(1, 3), 0.0) << c.name;
    EXPECT_EQ(rs::state().am.am(2, 1), 0.0) << c.name;
  }
  EXPECT_GT(b2mev, 0.97);
  EXPECT_LE(b400, 0.97);
  rs::reset();
}

// Splitting set-up: automatic depth trunc(ln(ndose/2)/ln 2 + 1) up to 40,
// the ramp rate 1/ndose only with isplw 1 and models 3 or 6.
TEST(Splset, DepthAndRamp) {
  struct Case {
    int ispl, nsplv, ndose, isplw, ipvacl;
    int nsplmx;
    double vz2;
  };
  const Case cases[] = {
      {1, 0, 1000, 0, -1, 9, 10.0},  // ln 500 / ln 2 = 8.97
      {1, 0, 1, 0, -1, 0, 10.0},     // ln 0.5 / ln 2 = -1 exactly
      {1, 0, 2, 0, -1, 1, 10.0},
      {1, 0, 300, 1, -1, 8, 10.0},
      {1, 55, 1000, 0, -1, 40, 10.0},
      {1, 12, 1000, 0, -1, 12, 10.0},
      {1, 0, 2000000000, 0, -1, 30, 10.0},
      {0, 5, 1000, 0, -1, 0, 10.0},
      {2, 5, 1000, 0, -1, 0, 10.0},
      {1, 0, 4, 1, 3, 2, 0.25},
      {1, 0, 4, 1, 6, 2, 0.25},
      {1, 0, 4, 1, 2, 2, 10.0},
      {1, 0, 4, 0, 3, 2, 10.0},
  };
  for (const Case& c : cases) {
    rs::reset();
    rs::RunState& s = rs::state();
    s.split1.ispl = c.ispl;
    s.split1.nsplv = c.nsplv;
    s.split1.isplw = c.isplw;
    s.dose.ndose = c.ndose;
    s.pvacl.ipvacl = c.ipvacl;
    vsk::splset();
    EXPECT_EQ(s.split.nsplmx, c.nsplmx) << "ispl " << c.ispl << " nsplv " << c.nsplv << " ndose " << c.ndose;
    EXPECT_EQ(s.split.vz2, c.vz2) << "isplw " << c.isplw << " ipvacl " << c.ipvacl;
    EXPECT_EQ(s.split.vz1, 0.75);
    EXPECT_EQ(s.split.ninit, 1);
    EXPECT_EQ(s.split.inf, 0);
  }
  rs::reset();
}

}  // namespace
