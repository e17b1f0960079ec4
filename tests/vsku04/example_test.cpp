// The bundled example's answers (examples/B10O.answers): 10 keV boron into
// (100) silicon at 7 degrees under 15 Angstrom of SiO2, 2000 histories,
// splitting on. The dialog must write a run input file that the simulator
// reads into that run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runstate/runstate.h"
#include "tests/vsku04/support.h"
#include "vsk981/setup/in981.h"

namespace dlgtest {
namespace {

class Example : public DialogTest {
 protected:
  void TearDown() override {
    rs::reset();
    DialogTest::TearDown();
  }
};

TEST_F(Example, AnswersGiveTheIntendedRun) {
  auto r = dialog(read_file(source("examples/B10O.answers")));
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(count(r.out, "Wrong input !"), 0) << r.out;
  EXPECT_EQ(read_file("B10O.IN"), "    7B10O.DAT      \n");

  // The same file as the reader's fixture B10S (the same ion, beam, substrate
  // and splitting, no layer, 300 histories), but for the stem, the histories
  // and the oxide layer block after record 24.
  auto want = lines_of(read_file(source("tests/fixtures/B10S.DAT")));
  for (auto& l : want)
    for (std::size_t at = l.find("B10S"); at != std::string::npos; at = l.find("B10S")) l.replace(at, 4, "B10O");
  want[8 - 1] = " 0.000E+00      2000    0    0    0";
  want[11 - 1] = " 147483647      2000";
  want[24 - 1] = "    1";
  const std::vector<std::string> oxide = {
      " 0.150E+02    2 0.220E+01",  // 15 Angstrom, two components, 2.2 g/cm^3
      " 0.101E+01",                 // lambda factor of boron in the layer
      " 0.100E+01 0.140E+02 0.281E+02", " 0.97411E+00", " 0.00000E+00",  // Si1
      " 0.20720E+01", " 0.44516E-02", " 0.35585E+01", " 0.53933E+00", " 0.15152E+04", " 0.93161E+00",
      " 0.17903E+04", " 0.35198E-01", " 0.00000E+00", " 0.00000E+00", " 0.00000E+00", " 0.00000E+00",
      " 0.200E+01 0.800E+01 0.160E+02", " 0.93942E+00", " 0.00000E+00",  // O2
      " 0.75253E+00", " 0.50314E-02", " 0.40824E+01", " 0.30067E+00", " 0.24558E+04", " 0.10181E+01",
      " 0.50697E+04", " 0.17426E-01", " 0.00000E+00", " 0.00000E+00", " 0.00000E+00", " 0.00000E+00",
  };
  want.insert(want.begin() + 24, oxide.begin(), oxide.end());
  const std::string dat = read_file("B10O.DAT");
  EXPECT_EQ(dat, joined(want)) << diff(joined(want), dat);

  rs::reset();
  rs::state().inout.iuinp = 7;
  rs::state().inout.finp.assign("B10O.DAT");
  vsk::in981();
  const rs::RunState& s = rs::state();
  EXPECT_EQ(s.initc.nspec, 1);
  EXPECT_EQ(s.initc.e0(1), 10000.0);
  EXPECT_EQ(s.initc.nh, 2000);
  EXPECT_EQ(s.layer.nlayer, 2);
  EXPECT_EQ(s.layer.ttl(2), 15.0);
  EXPECT_EQ(s.pvacl.ipvacl, -1);
  EXPECT_EQ(s.split1.ispl, 1);
  EXPECT_EQ(s.split.nsplmx, 10);  // trunc(ln(1000) / ln 2 + 1)
  EXPECT_EQ(s.projc.ec1, 5.0);
  EXPECT_EQ(s.cwidth.cw, 5.0);
  // The profile is normalised per ion history, so examples/run_example.sh
  // answers 0 to the converter's yield question.
  EXPECT_EQ(s.optc.inorm, 2);
  EXPECT_EQ(s.geomc.tt, 1e10);  // nothing is transmitted
}

}  // namespace
}  // namespace dlgtest
