// Answers that would make the simulator refuse the run input file, or that
// name no element record or coefficient file, get "Wrong input !" and their
// question again; the dialog then goes on as if they had not been given, and
// the file it writes is one the simulator's reader accepts (the golden one,
// where the later answers are the golden ones).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/records.h"
#include "runstate/runstate.h"
#include "tests/vsku04/answers.h"
#include "tests/vsku04/support.h"
#include "vsk981/setup/in981.h"

namespace dlgtest {
namespace {

const std::string kWrong = "                    Wrong input !\n";

class Bounds : public DialogTest {
 protected:
  void TearDown() override {
    rs::reset();
    DialogTest::TearDown();
  }
  // The simulator's reader on <stem>.DAT, in a child (a refusal ends it with
  // its message and status 1).
  static vsktest::ChildResult read_back() {
    return vsktest::run_in_child([] {
      return rec::run_program([] {
        rs::reset();
        rs::state().inout.iuinp = 7;
        rs::state().inout.finp.assign("TST1.DAT");
        vsk::in981();
      });
    });
  }
};

struct Case {
  const char* name;
  std::string answers;  // the answer file
  std::string seen;     // console: the end of a prompt, "Wrong input !", the prompt asked again
  int wrongs;           // "Wrong input !" lines in all
  std::vector<std::pair<int, std::string>> lines = {};  // lines of the file that differ from the golden one
};

TEST_F(Bounds, AnswersTheSimulatorWouldRefuseAskAgain) {
  auto again = [](const std::string& end, const std::string& first) { return end + kWrong + first; };
  const std::string stem_end = "   Name of the first part?(exactly 4 ASCII characters!)\n";
  const std::string stem = "   File names consist of a variable first part\n";
  const std::string zbl_end = "     scoef1.dat = default in previous Velmora-SKAD applications\n";
  const std::string zbl = "     Name of the file which contains the parameters\n";
  const std::string energy = "     Energy in keV?\n";
  const std::string z = "     Atomic number?\n";
  const std::string zl = "     Atomic Number?\n";
  const std::string density = "     Density (g/cm-3)?\n";
  const std::string tl_end = "     e.g. 3. for Si in Si3N4, 4. for N in Si3N4\n";
  const std::string tl = "     Stoichiometric coefficient)?\n";
  const auto golden = lines_of(golden_answers());

  const Case cases[] = {
      // The element records and coefficient files there are.
      {"ion atomic numbers 0, -1, 93 and 0.005: no element record", inserted(kZ1, {"0", "-1", "93", "0.005"}),
       again(z, z), 4},
      {"atomic number 92.95 reads record 93", inserted(kZ2, {"92.95"}), again(z, z), 1},
      {"layer atomic numbers 0 and 93", inserted(kZl1, {"0", "93"}), again(zl, zl), 2},
      {"ZBL tables 5, 0, -1 and 3: only scoef1.dat and scoef2.dat", inserted(kZbl, {"5", "0", "-1", "3"}),
       again(zbl_end, zbl), 4},
      // The stem, read (A4): four characters of a name, then a blank or the end of the line.
      {"stems of 3 and 5 characters, with a blank, and an empty line",
       inserted(kStem, {"TST", "TST12", " TST", "T ST", "TS\tT", ""}), again(stem_end, stem), 6},
      // The simulator's bounds, at the question of the value.
      {"ion energies 0, -10 keV and 0.0009 keV (below 1 eV)", inserted(kEnergy, {"0", "-10", "0.0009"}),
       again(energy, energy), 3},
      {"surfaces 0 0 0 and -1 1 0: no frame", inserted(kOrientation, {"0 0 0", "-1 1 0"}),
       again("     be considered!\n", "     Orientation of the substrate surface (e.g. 1 0 0) ?\n"), 2},
      {"mass numbers 0.5 (below hydrogen) and 2e6", inserted(kMassNumber2, {"0.5", "2e6"}),
       again("     Mass number?\n", "     Mass number?\n"), 2},
      {"stoichiometric coefficients 0 and -1 of the ion", inserted(kNat1, {"0", "-1"}),
       again("     e.g. B BF2: 1, F in BF2 :2\n", "     stoichiometric coefficient ?\n"), 2},
      {"Cel110 -1", inserted(kCel110, {"-1"}), again("     Cel110?\n", "     Cel110?\n"), 1},
      {"Cel -0.5", inserted(kCel, {"-0.5"}), again("     Cel?\n", "     Cel?\n"), 1},
      {"histories 0, -1 and -999999999", inserted(kHistories, {"0", "-1", "-999999999"}),
       again("     Number of ion histories to be simulated?\n", "     Number of ion histories"), 3},
      {"a negative layer thickness: this question again", inserted(kThick1, {"-15"}),
       again("   (total thickness of layers must not exceed 1e+05 A)\n", "     Layer    1  --Thickness"), 1},
      {"layer density 31 g/cm^3, beyond any solid", inserted(kRho1, {"31"}), again(density, density), 1},
      {"a negative share of a component", inserted(kTl1, {"-3"}), again(tl_end, tl), 1},
      {"temperature -1 K", inserted(kTemp, {"-1"}), again("     Temperature (K)?\n", "     Temperature (K)?\n"), 1},
      {"doses 0 and -1e14", inserted(kDose, {"0", "-1e14"}),
       again("     Dose (cm**(-2)) ?\n", "     Dose (cm**(-2)) ?\n"), 2},
      {"a blank predamage file name", edited({{kPredamage, {"2", "", "    ", "PRED.PRO"}}}),
       again("     the chosen depth intervals in the present calculation!\n",
             "     File containing the predamage probability profile?\n"),
       2, {{109, "    0                1PRED.PRO      "}}},
      // Bounds that need a later answer: asked again where the value was given.
      {"500000 keV of BF2 is above 1e7 eV per u of its 49 u: the energy again after the species",
       edited({{kEnergy, {"5e5"}}, {kCel, {golden[kCel], "30"}}}), again("     Cel?\n", energy), 1},
      {"an SiO2 layer of 1e-5 g/cm^3, its atoms beyond the potential's reach: the layer again from its density",
       inserted(kRho1, {"1e-5", "1"}), again("     SiO2 (1) or another layer (2)?\n", density), 1},
      {"a Si3N4 layer of 1e-5 g/cm^3: the layer again after its components",
       inserted(kRho2, {"1e-5", "2", "2", "3", "14", "4", "7"}), again(zl, density), 1},
      {"shares adding up to 0: the last one again", edited({{kTl1, {"0"}}, {kTl2, {"0", "4"}}}), again(tl_end, tl),
       1, {{64, " 0.000E+00 0.140E+02 0.281E+02"}}},
      // At the bounds: taken.
      {"490000 keV of BF2, 1e7 eV per u, is taken", edited({{kEnergy, {"4.9e5"}}}), "", 0,
       {{4, "    2 0.4900000000E+09 0.0000000000E+00"}}},
      {"a single layer of 1 g/cm^3 SiO2 and shares of 0 and 4 are taken", edited({{kRho1, {"1"}}, {kTl1, {"0"}}}),
       "", 0, {{28, " 0.150E+02    2 0.100E+01"}, {64, " 0.000E+00 0.140E+02 0.281E+02"}}},
  };
  const auto golden_dat = lines_of(read_file(source("tests/vsku04/golden/TST1.DAT")));
  vsktest::spit("PRED.PRO", "");  // the predamage file of the case that names one (no damage yet)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("TST1.DAT");
    auto r = dialog(c.answers);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    if (!c.seen.empty()) {
      EXPECT_NE(r.out.find(c.seen), std::string::npos) << r.out;
    }
    EXPECT_EQ(count(r.out, kWrong), c.wrongs);
    // The file: the golden one but for the lines listed.
    auto want = golden_dat;
    for (const auto& [n, text] : c.lines) want.at(static_cast<std::size_t>(n - 1)) = text;
    const std::string dat = read_file("TST1.DAT");
    EXPECT_EQ(dat, joined(want)) << diff(joined(want), dat);
    // And the simulator's reader takes it.
    const auto back = read_back();
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "");
  }
}

}  // namespace
}  // namespace dlgtest
