// Whole simulator runs on small fixed run input files: the console, the
// main report and the 1-D profile files compared with their checked golden
// copies (golden/run_<stem>/).
//
// The copies are written with VSK_UPDATE_GOLDEN=1 (target
// update_report_goldens) and checked by hand against the layouts before
// they are committed; they change only on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/reports/golden.h"
#include "tests/support/child.h"

namespace {

namespace fs = std::filesystem;

struct RunCase {
  const char* inputs;  // folder of <stem>.IN and <stem>.DAT, from the source root
  const char* stem;
  std::vector<std::string> outputs;  // files compared, besides the console
};

// Runs the simulator on <stem>.IN in a fresh folder and compares its results.
void check_run(const RunCase& c) {
  SCOPED_TRACE(c.stem);
  const fs::path here = fs::current_path();
  const fs::path work = here / (std::string("run_") + c.stem);
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path src = fs::path(VSK_SOURCE_DIR) / c.inputs;
  for (const char* ext : {".IN", ".DAT"})
    fs::copy_file(src / (std::string(c.stem) + ext), work / (std::string(c.stem) + ext));

  fs::current_path(work);
  const auto r = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(std::string(c.stem) + ".IN"));
  vsktest::spit("console.txt", r.out);
  fs::current_path(here);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  const std::string golden = std::string("run_") + c.stem;
  rptest::expect_golden(golden, "console.txt", (work / "console.txt").string());
  for (const auto& f : c.outputs) rptest::expect_golden(golden, f, (work / f).string());
}

// 10 keV boron into (100) silicon, damage quantities, splitting.
TEST(GoldenRuns, OneSpecies) {
  check_run({"tests/fixtures", "B10S", {"B10S.OUT", "B10S.1D1"}});
}

// BF2 of 49 keV through 100 Angstrom of SiO2 into silicon: two species, a
// layer of two components.
TEST(GoldenRuns, MolecularIonThroughALayer) {
  check_run({"tests/reports/fixtures", "BF2L", {"BF2L.OUT", "BF2L.1D1", "BF2L.1D2"}});
}

// 10 keV boron into (100) silicon with damage accumulation (model 3, cacc 1,
// ccrit 0.3, 1e15 cm^-2, 100 histories), as the input dialog writes it: the
// dose block, and the damage profile in place of the vacancies and recoils.
TEST(GoldenRuns, DamageAccumulation) {
  check_run({"tests/reports/fixtures", "B10D", {"B10D.OUT", "B10D.1D1"}});
}

// 50 keV arsenic into silicon without damage quantities (idam = 0).
TEST(GoldenRuns, NoDamageQuantities) {
  check_run({"tests/reports/fixtures", "A50N", {"A50N.OUT", "A50N.1D1"}});
}

// 10 keV boron along <100> of silicon (iz = 10: start points in the
// irreducible part of the surface cell, dechanneling statistics by entrance
// cell), stopped at 600 Angstrom, with 2-D statistics (lateral intervals of
// 20 Angstrom), two marker planes at 20 and 100 lattice constants with
// their marker files, and the trajectory file (every 50th trajectory, every
// 50th collision): the 2-D maps and channeling tables, the flux tables, the
// 2-D distribution and energy-angle spectrum files, the marker and
// trajectory files.
TEST(GoldenRuns, MapsMarkersAndTrajectories) {
  check_run({"tests/reports/fixtures",
             "B10M",
             {"B10M.OUT", "B10M.1D1", "B10M.2D", "B10M.EA1", "B10M.MK1", "B10M.MK2", "B10M.TRJ"}});
}

// The run input file and the control line saved with CR LF line ends and
// their trailing blanks trimmed (as a text editor on another system may
// leave them): the same run, the same results, files of the same names.
TEST(GoldenRuns, CrLfLineEndsGiveTheSameRun) {
  const fs::path here = fs::current_path();
  const fs::path src = fs::path(VSK_SOURCE_DIR) / "tests/fixtures";
  std::string rerun[2];
  for (int crlf = 0; crlf <= 1; ++crlf) {
    SCOPED_TRACE(crlf ? "CR LF" : "LF");
    const fs::path work = here / (crlf ? "run_B10S_crlf" : "run_B10S_lf");
    fs::remove_all(work);
    fs::create_directories(work);
    std::string control = vsktest::slurp((src / "B10S.IN").string());
    std::string input = vsktest::slurp((src / "B10S.DAT").string());
    if (crlf) {
      auto dos = [](const std::string& text) {
        std::string out, line;
        for (char ch : text) {
          if (ch != '\n') {
            line += ch;
            continue;
          }
          while (!line.empty() && line.back() == ' ') line.pop_back();
          out += line + "\r\n";
          line.clear();
        }
        return out;
      };
      control = dos(control);
      input = dos(input);
      ASSERT_EQ(control, "    7B10S.DAT\r\n");
    }
    vsktest::spit((work / "B10S.DAT").string(), input);
    fs::current_path(work);
    const auto r = vsktest::run_program(VSK981_PROGRAM, control);
    vsktest::spit("console.txt", r.out);
    fs::current_path(here);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    rptest::expect_golden("run_B10S", "console.txt", (work / "console.txt").string());
    for (const char* f : {"B10S.OUT", "B10S.1D1"}) rptest::expect_golden("run_B10S", f, (work / f).string());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(work)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B10S.1D1", "B10S.DAT", "B10S.OUT", "B10S.ST", "console.txt"}));
    rerun[crlf] = vsktest::slurp((work / "B10S.ST").string());
  }
  EXPECT_FALSE(rerun[0].empty());
  EXPECT_EQ(rerun[0], rerun[1]);
}

}  // namespace
