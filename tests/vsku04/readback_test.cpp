// The run input file written by the dialog, read back by the simulator's
// reader in981 into the run-state records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/records.h"
#include "runstate/runstate.h"
#include "tests/vsku04/answers.h"
#include "tests/vsku04/support.h"
#include "vsk981/setup/in981.h"

namespace dlgtest {
namespace {

class Readback : public DialogTest {
 protected:
  void TearDown() override {
    rs::reset();
    DialogTest::TearDown();
  }
  // Reads <stem>.DAT as the simulator does after the control line "    7<stem>.DAT".
  static void read_back(const std::string& finp) {
    rs::reset();
    rs::state().inout.iuinp = 7;
    rs::state().inout.finp.assign(finp);
    vsk::in981();
  }
};

TEST_F(Readback, GoldenCaseReadsIntoTheExpectedValues) {
  auto r = dialog(golden_answers());
  ASSERT_EQ(r.status, 0) << r.err;
  read_back("TST1.DAT");
  const rs::RunState& s = rs::state();

  EXPECT_EQ(s.inout.iuout, 10);
  EXPECT_EQ(s.inout.fout.view(), "TST1.OUT      ");
  EXPECT_EQ(s.inout1.iu1d, 11);
  EXPECT_EQ(s.inout1.iu2d, 12);
  EXPECT_EQ(s.inout1.iuea, 13);
  EXPECT_EQ(s.inout1.f1d(1).view(), "TST1.1D1      ");
  EXPECT_EQ(s.inout1.f1d(2).view(), "TST1.1D2      ");
  EXPECT_EQ(s.inout1.f2d(1).view(), std::string(14, ' '));
  EXPECT_EQ(s.inout1.fea(2).view(), std::string(14, ' '));
  EXPECT_EQ(s.wrirea.iunrr, 14);
  EXPECT_EQ(s.wrirea.fnrr.view(), "TST1.ST       ");
  EXPECT_EQ(s.wrirea.iwri, 1);
  EXPECT_EQ(s.wrirea.irea, 0);
  EXPECT_EQ(s.wrirea.nprog, 10);

  // BF2 of 30 keV: the fluorine mass answered as 18.998 reaches the reader
  // through E10.3 as 19.0, so S = 1 x 11 + 2 x 19 = 49 amu and the species
  // energies are 30000 x 11/49 and 30000 x 19/49 eV.
  EXPECT_EQ(s.initc.nspec, 2);
  EXPECT_EQ(s.initc.nat(1), 1);
  EXPECT_EQ(s.initc.nat(2), 2);
  EXPECT_EQ(s.initc.z1(1), 5.0);
  EXPECT_EQ(s.initc.z1(2), 9.0);
  EXPECT_EQ(s.initc.m1(1), 11.0);
  EXPECT_EQ(s.initc.m1(2), 19.0);
  EXPECT_DOUBLE_EQ(s.initc.e0(1), 30000.0 * 11.0 / 49.0);
  EXPECT_DOUBLE_EQ(s.initc.e0(2), 30000.0 * 19.0 / 49.0);
  EXPECT_EQ(s.initc.resv, 0.0);
  EXPECT_EQ(s.initc.ix0, 147483647);
  EXPECT_EQ(s.initc.nh, 5000);
  EXPECT_DOUBLE_EQ(s.lamb.alamb(1), 1.01);
  EXPECT_DOUBLE_EQ(s.lamb.alamb(2), 0.9);
  EXPECT_EQ(s.cex1.cex1(1), 1.0);
  EXPECT_EQ(s.cex1.cex2(1), 1.0);
  EXPECT_EQ(s.cex1.cex1(2), 1.5);
  EXPECT_DOUBLE_EQ(s.cex1.cex2(2), 0.8);

  EXPECT_DOUBLE_EQ(s.dose.dose, 1e14);
  EXPECT_EQ(s.dose.ndose, 5000);
  EXPECT_EQ(s.dose.nhh, 1);
  EXPECT_EQ(s.idispl.idispl, 2);
  EXPECT_EQ(s.latt.idef, 2);  // derived from the model
  EXPECT_EQ(s.pvacl.ipvacl, 3);
  EXPECT_EQ(s.pvacl.pvacl, 0.5);
  EXPECT_DOUBLE_EQ(s.pvacl.pvacl1, 0.2);
  EXPECT_EQ(s.traj.itraj, 0);
  EXPECT_EQ(s.traj.trafj.view(), std::string(12, ' '));
  EXPECT_EQ(s.i110.i110, 0);

  EXPECT_EQ(s.inia.theta0, 7.0);
  EXPECT_EQ(s.inia.phi0, 22.0);
  EXPECT_EQ(s.div.thdiv, 0.0);
  EXPECT_EQ(s.projc.elvw, 1.0);
  EXPECT_EQ(s.projc.ec1, 1000.0);
  EXPECT_EQ(s.projc.xc1, 1e10);
  EXPECT_EQ(s.projc.yc1, 1e10);
  EXPECT_EQ(s.projc.zc1, 1e10);
  EXPECT_EQ(s.projc.fproj, 0.0);
  EXPECT_EQ(s.cwidth.cw, 5.0);
  EXPECT_EQ(s.cwidth.cwh, 0.0);
  EXPECT_EQ(s.cwidth.cwsc, 5.0);
  EXPECT_EQ(s.cwidth.cwhsc, 0.0);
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
  EXPECT_DOUBLE_EQ(s.it.precr, 1e-5);
  EXPECT_EQ(s.it.nexp, 4);

  EXPECT_EQ(s.latt.ltype, 4);
  EXPECT_DOUBLE_EQ(s.latt.alat, 2.715);
  EXPECT_DOUBLE_EQ(s.targc.rho, 2.33);
  EXPECT_EQ(s.geomc.tt, 1e10);
  EXPECT_EQ(s.targc.z, 14.0);
  EXPECT_DOUBLE_EQ(s.targc.mt, 28.1);  // 28.09 through E10.3
  EXPECT_EQ(s.targc.ck, 1.0);
  EXPECT_EQ(s.targc.cex, 1.0);
  EXPECT_EQ(s.targc.elsc, 0.0);
  EXPECT_EQ(s.targc.t, 77.0);
  EXPECT_EQ(s.targc.td, 500.0);
  EXPECT_EQ(s.iz.iz, 1);
  EXPECT_EQ(s.iz.inn, 0);
  EXPECT_EQ(s.targc.ed, 15.0);
  EXPECT_DOUBLE_EQ(s.targc.ef, 1e-7);

  // Substrate in position 1, SiO2 in 2, Si3N4 of 1234.5 -> 1230 Angstrom in 3.
  const rs::Layer& L = s.layer;
  EXPECT_EQ(L.nlayer, 3);
  EXPECT_EQ(L.ttl(1), 0.0);
  EXPECT_EQ(L.ncl(1), 1);
  EXPECT_DOUBLE_EQ(L.rhol(1), 2.33);
  EXPECT_EQ(L.zll(1, 1), 14.0);
  EXPECT_EQ(L.ttl(2), 15.0);
  EXPECT_EQ(L.ncl(2), 2);
  EXPECT_DOUBLE_EQ(L.rhol(2), 2.2);
  EXPECT_EQ(L.ttl(3), 1230.0);
  EXPECT_EQ(L.ncl(3), 2);
  EXPECT_DOUBLE_EQ(L.rhol(3), 3.1);
  const double tl[4][3] = {{}, {}, {0, 1.0, 2.0}, {0, 3.0, 4.0}};
  const double zll[4][3] = {{}, {}, {0, 14.0, 8.0}, {0, 14.0, 7.0}};
  const double mtl[4][3] = {{}, {}, {0, 28.1, 16.0}, {0, 28.1, 14.0}};  // 28.085, 15.999, 14.007 through E10.3
  const double vfl[4][3] = {{}, {}, {0, 0.97411, 0.93942}, {0, 0.97411, 1.058}};
  for (int p = 2; p <= 3; ++p) {
    for (int j = 1; j <= 2; ++j) {
      SCOPED_TRACE(testing::Message() << "position " << p << " component " << j);
      EXPECT_EQ(L.tl(p, j), tl[p][j]);
      EXPECT_EQ(L.zll(p, j), zll[p][j]);
      EXPECT_DOUBLE_EQ(L.mtl(p, j), mtl[p][j]);
      EXPECT_DOUBLE_EQ(s.vfl.vfl(p, j), vfl[p][j]);
      for (int m = 9; m <= 13; ++m) EXPECT_EQ(s.prol.prol(p, j, m), 0.0) << m;
    }
    EXPECT_DOUBLE_EQ(s.lambl.alambl(p, 1), 1.01);
    EXPECT_DOUBLE_EQ(s.lambl.alambl(p, 2), 0.9);  // the lambda answered for fluorine
  }
  // Silicon (1985, scoef1.dat) and nitrogen coefficients of data/elements.csv.
  const double si[8] = {2.072, 0.0044516, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3, 0.035198};
  const double n[8] = {0.59674, 0.0050837, 4.2073, 0.30612, 2394.2, 1.0255, 4892.1, 0.016006};
  for (int m = 1; m <= 8; ++m) {
    EXPECT_DOUBLE_EQ(s.prol.prol(2, 1, m), si[m - 1]) << m;
    EXPECT_DOUBLE_EQ(s.prol.prol(3, 2, m), n[m - 1]) << m;
    EXPECT_DOUBLE_EQ(s.protoc.protoc(m), si[m - 1]) << m;  // the substrate preset
    EXPECT_DOUBLE_EQ(s.prol.prol(1, 1, m), si[m - 1]) << m;
  }
  EXPECT_EQ(s.protoc.protoc(9), 1.0);
  for (int m = 10; m <= 12; ++m) EXPECT_EQ(s.protoc.protoc(m), 0.0) << m;
  EXPECT_EQ(s.protoc.protoc(13), 1.0);
  EXPECT_DOUBLE_EQ(s.vfermc.vfermc, 0.97411);
  EXPECT_DOUBLE_EQ(s.vfl.vfl(1, 1), 0.97411);
  EXPECT_DOUBLE_EQ(s.lambl.alambl(1, 2), 0.9);

  EXPECT_EQ(s.surfc.es1, 2.8);
  EXPECT_EQ(s.surfc.es2, 2.8);
  EXPECT_EQ(s.surfc.cosurf(1), 1);
  EXPECT_EQ(s.surfc.cosurf(2), 0);
  EXPECT_EQ(s.surfc.cosurf(3), 0);
  EXPECT_EQ(s.inip.iinip, 0);
  EXPECT_EQ(s.pvac0.ipred, 0);
  EXPECT_EQ(s.pvac0.fpred.view(), std::string(14, ' '));

  EXPECT_EQ(s.split1.isplw, 1);
  EXPECT_EQ(s.split1.ispl, 1);
  EXPECT_EQ(s.split1.nsplv, 0);
  EXPECT_EQ(s.split1.isigdepth, 200);
  EXPECT_EQ(s.split.nsplmx, 12);        // trunc(ln(0.5 x 5000) / ln 2 + 1) = trunc(12.29)
  EXPECT_DOUBLE_EQ(s.split.vz2, 1.0 / 5000.0);  // weight ramp of model 3 with isplw 1

  // Boron of 6734.69 eV: s = 0.93 - 0.000125 x 6.73469 = 0.929158 (not below
  // 0.89), D = 0.0275 - 0.075 x (0.00673469)^2 = 0.0274966; fluorine none.
  const double e = 30000.0 * 11.0 / 49.0;
  EXPECT_NEAR(s.am.am(1, 3), 0.93 - 0.000125 * e / 1000.0, 1e-15);
  EXPECT_NEAR(s.am.am(1, 4), 0.0275 - 0.075 * (e / 1e6) * (e / 1e6), 1e-15);
  EXPECT_EQ(s.am.am(2, 3), 0.0);
  EXPECT_EQ(s.am.am(2, 4), 0.0);
}

// The answers behind the reader's fixture B10S (tests/fixtures/README.md):
// the dialog writes that fixture byte for byte.
TEST_F(Readback, DialogWritesTheReadersFixtureB10S) {
  const char* answers =
      "B10S\n1\n10\n1 0 0\n7\n22\n1\n1\n5\n1\n1\n1\n300\n2\n10\n0\n1\n1\n5\n0.005\n";
  auto r = dialog(answers);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string want = read_file(source("tests/fixtures/B10S.DAT")), got = read_file("B10S.DAT");
  EXPECT_EQ(got, want) << diff(want, got);
  EXPECT_EQ(read_file("B10S.IN"), read_file(source("tests/fixtures/B10S.IN")));
}

// Without damage accumulation and without layers; a predamage file named.
TEST_F(Readback, PredamageAndNoLayers) {
  auto r = dialog(edited({{kLayers, {"0"}}, {kThick1, {}}, {kRho1, {}}, {kKind1, {}}, {kThick2, {}},
                          {kRho2, {}}, {kKind2, {}}, {kComponents, {}}, {kTl1, {}}, {kZl1, {}}, {kTl2, {}},
                          {kZl2, {}}, {kPredamage, {"2", "TST0.PRO"}}}));
  ASSERT_EQ(r.status, 0) << r.err;
  // A predamage profile of one interval in the converter's form: two lines
  // per interval, the first with the depth in nm and the probability.
  vsktest::spit("TST0.PRO", "  0.5  0.25\n  0.5  0.25\n");
  read_back("TST1.DAT");
  const rs::RunState& s = rs::state();
  EXPECT_EQ(s.layer.nlayer, 1);
  EXPECT_EQ(s.pvac0.ipred, 1);
  EXPECT_EQ(s.pvac0.fpred.view(), "TST0.PRO      ");
  EXPECT_EQ(s.pvac0.pvac0(1), 0.25);  // the file named was the one read
  EXPECT_EQ(s.split1.isigdepth, 200);
  EXPECT_EQ(s.surfc.cosurf(1), 1);
}

}  // namespace
}  // namespace dlgtest
