// Wrong answers: "Wrong input !" after twenty blanks and the question again
// (or the step that the question names), after which the dialog goes on as
// if the wrong answers had not been given: the run input file is the golden
// one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vsku04/answers.h"
#include "tests/vsku04/support.h"

namespace dlgtest {
namespace {

// Adds nothing to DialogTest. The tests share one method: wrong lines are put in among the golden
// answers, the whole dialog is run, and then both the console text and the file it wrote are
// checked. The golden answers that follow must still meet their own questions, so a retry that
// takes one line too many or too few puts the rest out of step.
class Retry : public DialogTest {};

// Holds the twenty blanks and the newline as well, so that it can be joined between two prompt
// lines to match an unbroken stretch of console text.
const std::string kWrong = "                    Wrong input !\n";

// One row of the two tables below; each row is a full run of the dialog.
struct Case {
  // Printed with a failure through SCOPED_TRACE, to tell which row it came from.
  const char* name;
  int before;                      // the wrong answers come before this golden answer
  std::vector<std::string> wrong;  // the wrong answer lines
  std::string seen;                // console: end of the prompt, "Wrong input !", the prompt asked again
  // Counts refusals, not lines put in: the row with thicknesses 60000 and 50000 adds five lines,
  // but only the last is refused. Where a row has two wrong answers, this also catches one that
  // was accepted, since seen may match at the other.
  int wrongs;                      // "Wrong input !" lines in all
};

TEST_F(Retry, WrongAnswersAskAgain) {
  // A question of one line serves as both the end of the prompt and its start when asked again.
  // For longer questions the name with _end holds the last line and the plain name the first, so
  // the joined text shows which question comes after the refusal.
  const std::string energy = "     Energy in keV?\n";
  const std::string orient_end = "     be considered!\n";
  const std::string orient = "     Orientation of the substrate surface (e.g. 1 0 0) ?\n";
  const std::string ionkind = "     Atomic (1) or molecular (2) ion?\n";
  const std::string count_end = "     example: BF2 - 2 species\n";
  const std::string species = "     Number species in the molecular ion (maximum:3)?\n";
  const std::string mass = "     Mass: most abundant isotope (1), another (2)\n";
  const std::string lambda_end = "     use this standard value (yes 1, no 2)?\n";
  // Pins the retry to the first species: the value line with its 1.010 has to be printed again,
  // not just the yes or no question below it.
  const std::string lambda1 = "     clambda is  1.010\n";
  const std::string layers_end = "   the single-crystalline substrate (Max.:10):\n";
  const std::string layers = "   Number of amorphous layers on top of\n";
  const std::string thick_end = "   (total thickness of layers must not exceed 1e+05 A)\n";
  const std::string thick1 = "     Layer    1  --Thickness (Angstrom)?\n";
  const std::string kind = "     SiO2 (1) or another layer (2)?\n";
  const std::string comps = "     Number of components (maximum:3)?\n";
  const std::string temp = "     Temperature different from RT (300K)? (no 1, yes 2)\n";
  const std::string damage_end = "     (phenomenological models)? (no 1, yes 2)\n";
  const std::string damage = "     Consideration of damage accumulation\n";
  const std::string model = "     Model number (1,2,3,4,5,6)?\n";
  const std::string cacc = "     cacc? (between 0. and 1.)?\n";
  const std::string ccrit = "     ccrit (between 0. and 1.)?\n";
  const std::string width_end = "   Maximum number of depth intervals is 400\n";
  const std::string width = "   Width of the intervals in the histograms (A)?\n";
  const std::string final_end = "     the motion of the ions (keV)?\n";
  const std::string final_ = "     Final energy in the simulation of\n";

  // Thicknesses 60000 and 50000 add up to 110000, above the limit of 100000. The refusal therefore
  // comes after the thickness of layer 2, and the dialog returns to the layer count, where the
  // golden answers take over.
  const Case cases[] = {
      {"malformed number", kEnergy, {"x"}, energy + kWrong + energy, 1},
      {"malformed integer, then a real for an integer", kSubstrate, {"one", "1.5"},
       "   diamond (3)?\n" + kWrong + "   substrate:\n", 2},
      {"malformed second of three integers", kOrientation, {"1 x 0"}, orient_end + kWrong + orient, 1},
      {"orientation sum 4 and sum -1", kOrientation, {"2 2 0", "-1 0 0"}, orient_end + kWrong + orient, 2},
      {"ion kind 3 and 0", kIonKind, {"3", "0"}, ionkind + kWrong + ionkind, 2},
      {"species count 4 and 0: the count again, not the ion kind", kSpecies, {"4", "0"},
       count_end + kWrong + species + "     example: BF2 - 2 species\n" + kWrong + species, 2},
      {"mass answer 3", kMass1, {"3"}, mass + kWrong + mass, 1},
      {"lambda answer 3: the value line again", kLambda1, {"3"}, lambda_end + kWrong + lambda1, 1},
      {"malformed lambda answer", kLambda1, {"?"}, lambda_end + kWrong + lambda1, 1},
      {"layer count 11 and -1", kLayers, {"11", "-1"}, layers_end + kWrong + layers, 2},
      {"malformed thickness: the thickness again", kThick1, {"thin"}, thick_end + kWrong + thick1, 1},
      {"thickness sum above 100000: the layer count again", kLayers, {"2", "60000", "2.2", "1", "50000"},
       "     Layer    2  --Thickness (Angstrom)?\n" + thick_end + kWrong + layers, 1},
      {"a single layer above 100000", kLayers, {"1", "100000.5"}, thick1 + thick_end + kWrong + layers, 1},
      {"layer kind 3", kKind1, {"3"}, kind + kWrong + kind, 1},
      {"components 4 and 0", kComponents, {"4", "0"}, comps + kWrong + comps, 2},
      {"temperature kind 3", kTempKind, {"3"}, temp + kWrong + temp, 1},
      {"damage kind 0", kDamage, {"0"}, damage_end + kWrong + damage, 1},
      {"model 7 and 0", kModel, {"7", "0"}, model + kWrong + model, 2},
      {"cacc 1.01 and -0.1", kCacc, {"1.01", "-0.1"}, cacc + kWrong + cacc, 2},
      {"ccrit 1.5", kCcrit, {"1.5"}, ccrit + kWrong + ccrit, 1},
      {"width 0 and -5: the depth intervals need a positive width", kWidth, {"0", "-5"},
       width_end + kWrong + width, 2},
      {"malformed final energy: this question only, not the estimate", kFinal, {"low"},
       final_end + kWrong + final_ + final_end, 1},
  };
  // The path through source() is the reference kept with the tests; the bare name read in the loop
  // is the file that the dialog has just written.
  const std::string golden_dat = read_file(source("tests/vsku04/golden/TST1.DAT"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = dialog(inserted(c.before, c.wrong));
    // ASSERT leaves the whole test, not just this row. A run that failed is thus not judged by a
    // TST1.DAT that an earlier row may have left.
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find(c.seen), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, kWrong), c.wrongs);
    const std::string dat = read_file("TST1.DAT");
    // Equality here shows that the refused answers left no trace in the records from which the
    // file is written. The diff is worked out only on failure.
    EXPECT_EQ(dat, golden_dat) << diff(golden_dat, dat);
  }
}

// Answers that read but that the run input file cannot carry: an integer
// that its Iw field would print as asterisks, a real that its Ew.d field
// rounds beyond the largest real (so the simulator could not read it back),
// and a substrate without a preset. Each gets "Wrong input !" and its
// question again; the file is then the golden one.
TEST_F(Retry, AnswersTheRunInputFileCannotHoldAskAgain) {
  const std::string huge = "1.8e308";  // 0.180+309 in E10.3: beyond the largest real
  // Builds the text for seen. The second argument may be just the start of the repeated line, such
  // as "     Tilt", because the console is searched for a substring.
  auto again = [](const std::string& end, const std::string& first) { return end + kWrong + first; };
  // The values are chosen so that only the field can refuse them. I5 holds -9999 to 99999, so
  // splitting answers 100001 and -9999 fail once 1 is taken off, as 100000 and -10000. The Miller
  // indices add up to 2 and 1, which the sum check does not refuse. The thickness is negative to
  // stay under the limit on the sum, which would lead back to the layer count instead.
  const Case cases[] = {
      {"substrate 4 and 0: no preset", kSubstrate, {"4", "0"}, again("   diamond (3)?\n", "   substrate:\n"), 2},
      {"Miller index -10 and 12 (sum 2) do not fit I2", kOrientation, {"-10 12 0", "100 -99 0"},
       again("     be considered!\n", "     Orientation of the substrate surface (e.g. 1 0 0) ?\n"), 2},
      {"energy whose eV value overflows E17.10", kEnergy, {"1.8e305"},
       again("     Energy in keV?\n", "     Energy in keV?\n"), 1},
      {"tilt and rotation beyond E10.3", kTilt, {huge}, again("     Tilt angle theta0 in deg.?\n", "     Tilt"), 1},
      {"rotation", kRotation, {"-" + huge}, again("     Rotation angle phi0 in deg.)?\n", "     Rotation"), 1},
      {"stoichiometric coefficient 100000 and -10000 do not fit I5", kNat1, {"100000", "-10000"},
       again("     e.g. B BF2: 1, F in BF2 :2\n", "     stoichiometric coefficient ?\n"), 2},
      {"mass number", kMassNumber2, {huge}, again("     Mass number?\n", "     Mass number?\n"), 1},
      {"clambda", kClambda2, {huge}, again("     clambda?\n", "     clambda?\n"), 1},
      {"Cel110 and Cel", kCel110, {huge}, again("     Cel110?\n", "     Cel110?\n"), 1},
      {"Cel", kCel, {huge}, again("     Cel?\n", "     Cel?\n"), 1},
      {"histories -2147483648 do not fit I10", kHistories, {"-2147483648"},
       again("     Number of ion histories to be simulated?\n", "     Number of ion histories"), 1},
      {"splitting answers whose value minus 1 does not fit I5", kSplitting, {"100001", "-9999"},
       again("     where long channeling tails are expected.\n", "     Use of an efficient splitting procedure\n"), 2},
      {"ISIGDEPTH 123456", kIsigdepth, {"123456"},
       again("     results: ISIGDEPTH?\n", "     Measure of the statistical precision"), 1},
      {"thickness beyond E10.3: this question again, not the count", kThick1, {"-" + huge},
       again("   (total thickness of layers must not exceed 1e+05 A)\n", "     Layer    1  --Thickness"), 1},
      {"layer density", kRho1, {huge}, again("     Density (g/cm-3)?\n", "     Density (g/cm-3)?\n"), 1},
      {"component stoichiometric coefficient", kTl1, {huge},
       again("     e.g. 3. for Si in Si3N4, 4. for N in Si3N4\n", "     Stoichiometric coefficient)?\n"), 1},
      {"temperature", kTemp, {huge}, again("     Temperature (K)?\n", "     Temperature (K)?\n"), 1},
      {"sites answer 100000 does not fit I5", kSites, {"100000"},
       again("     Tetrahedral (1) or random (2) interstitial sites?\n", "     Tetrahedral"), 1},
      {"dose", kDose, {huge}, again("     Dose (cm**(-2)) ?\n", "     Dose (cm**(-2)) ?\n"), 1},
      {"width", kWidth, {huge}, again("   Maximum number of depth intervals is 400\n", "   Width of the intervals"), 1},
      {"final energy whose eV value overflows E10.3", kFinal, {"1.8e305"},
       again("     the motion of the ions (keV)?\n", "     Final energy in the simulation of\n"), 1},
  };
  const std::string golden_dat = read_file(source("tests/vsku04/golden/TST1.DAT"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = dialog(inserted(c.before, c.wrong));
    // As in the first table, a failed run ends the test before its output is compared.
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find(c.seen), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, kWrong), c.wrongs);
    const std::string dat = read_file("TST1.DAT");
    EXPECT_EQ(dat, golden_dat) << diff(golden_dat, dat);
  }
}

// The tables look only at the text around a refusal. Counting prompts over the whole run also
// shows that no earlier question was repeated.
TEST_F(Retry, RetriesGoBackNoFurtherThanTheirStep) {
  // Species count: the ion-kind question is asked once.
  auto r = dialog(inserted(kSpecies, {"4"}));
  // The golden run asks this once, so a count of 2 would mean that the refused species count had
  // led back to the ion kind.
  EXPECT_EQ(count(r.out, "Atomic (1) or molecular (2) ion?"), 1);
  // Final energy: the estimate is shown once.
  r = dialog(inserted(kFinal, {"x", "y"}));
  EXPECT_EQ(count(r.out, "Estimation:"), 1);
  // Two refusals and the golden answer make three. The "(keV)" keeps the heading of the estimate,
  // which has nearly the same words, out of the count.
  EXPECT_EQ(count(r.out, "the motion of the ions (keV)?"), 3);
  // Thickness sum: every layer is asked again from layer 1, with a fresh sum
  // (the golden layers total 1249.5 Angstrom after a first try of 99000).
  r = dialog(inserted(kLayers, {"2", "99000", "2.2", "1", "1001"}));
  // Once for the refused try and once for the golden layers; the same holds for layer 2.
  EXPECT_EQ(count(r.out, "Layer    1  --Thickness"), 2);
  EXPECT_EQ(count(r.out, "Layer    2  --Thickness"), 2);
  // 99000 + 1001 = 100001 is refused. If the sum were not cleared, the first golden layer of 15
  // Angstrom would push it over the limit again and give a second refusal.
  EXPECT_EQ(count(r.out, kWrong), 1);
  // The thicknesses of the first try must have been overwritten by the golden ones.
  EXPECT_EQ(read_file("TST1.DAT"), read_file(source("tests/vsku04/golden/TST1.DAT")));
}

}  // namespace
}  // namespace dlgtest
