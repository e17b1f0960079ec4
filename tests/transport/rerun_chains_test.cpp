// Sound chains of runs: a first run and several runs that continue it, each
// from the rerun file the one before wrote, on the fixtures of the tests and
// of the golden reports (splitting, amorphous layers, channeling, molecules,
// marker statistics and files, dechanneling by entrance cell, 2-D maps,
// damage accumulation with its weight ramp and doubled weights). Every file
// such a chain writes is accepted by the run that continues it, and the last
// run ends with the histories of the whole chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/child.h"
#include "../support/scratch.h"
#include "../support/textfiles.h"
#include "records/records.h"

namespace {

using vsktest::joined;
using vsktest::report_histories;
using vsktest::split_lines;
using vsktest::with_field;

struct Chain {
  const char* name;
  const char* stem;
  const char* folder;
  int first;                  // histories of the first run (record 11, or ndose of a damage run)
  std::vector<int> more;      // histories each continued run adds
  std::vector<std::pair<int, std::string>> edits;  // other lines of the run input file
};

TEST(RerunChains, EveryFileOfASoundChainIsAccepted) {
  const Chain chains[] = {
      {"splitting", "B10S", "tests/fixtures", 10, {1, 7, 2, 1}, {}},
      {"amorphous layer", "B10A", "tests/fixtures", 8, {3, 1}, {}},
      {"channeling", "B10C", "tests/fixtures", 8, {1, 4}, {}},
      {"molecule with marker planes", "BF2O", "tests/fixtures", 6, {1, 3, 1}, {}},
      {"molecule of two atoms and one", "BF2O", "tests/fixtures", 5, {1, 2, 1},
       {{5, "    2 0.500E+01 0.110E+02"}, {6, "    1 0.900E+01 0.190E+02"}}},
      {"arsenic", "A50N", "tests/reports/fixtures", 6, {2, 1}, {}},
      {"molecule under a layer", "BF2L", "tests/reports/fixtures", 4, {1, 2}, {}},
      {"2-D maps and spectra", "B10E", "tests/reports/fixtures", 6, {1, 3}, {}},
      {"dechanneling, maps and marker files", "B10M", "tests/reports/fixtures", 8, {1, 5, 2}, {}},
      {"damage accumulation", "B10D", "tests/reports/fixtures", 4, {4, 4, 4, 4, 4, 4, 4}, {}},
      {"damage accumulation, model 5", "B10D", "tests/reports/fixtures", 3, {3, 3, 3},
       {{9, "    5 0.100E+01 0.300E+00"}}},
  };
  for (const Chain& c : chains) {
    vsktest::ScratchDir dir;
    const std::string src = std::string(VSK_SOURCE_DIR) + "/" + c.folder + "/" + c.stem;
    std::vector<std::string> dat = split_lines(vsktest::slurp(src + ".DAT"));
    for (const auto& [n, text] : c.edits) dat.at(static_cast<std::size_t>(n - 1)) = text;
    const std::string control = vsktest::slurp(src + ".IN");
    const int nspec = std::stoi(dat[3].substr(0, 5));
    const std::size_t r8 = 7 + 3 * (nspec - 1), r11 = 10 + 3 * (nspec - 1);
    const bool damage = std::stoi(dat[r8 + 1].substr(0, 5)) >= 0;
    // ndose x nhh histories per damage run (nhh 1), nh in all otherwise.
    int total = c.first;
    if (damage) dat[r8] = with_field(dat[r8], 10, 10, std::to_string(c.first));
    dat[r11] = with_field(dat[r11], 10, 10, std::to_string(c.first));
    dat[2] = with_field(with_field(dat[2], 19, 5, "1"), 24, 5, "0");
    std::vector<int> runs = {c.first};
    runs.insert(runs.end(), c.more.begin(), c.more.end());
    for (std::size_t k = 0; k < runs.size(); ++k) {
      if (k > 0) {
        total += runs[k];
        dat[2] = with_field(dat[2], 24, 5, "1");
        if (damage) dat[r8] = with_field(dat[r8], 10, 10, std::to_string(runs[k]));
        dat[r11] = with_field(dat[r11], 10, 10, std::to_string(total));
        // A run with marker files writes them anew; a continued run writes no trajectory file.
        for (const auto& e : std::filesystem::directory_iterator("."))
          if (e.path().extension().string().starts_with(".MK")) std::filesystem::remove(e.path());
      }
      vsktest::spit(std::string(c.stem) + ".DAT", joined(dat));
      const auto r = vsktest::run_program(VSK981_PROGRAM, control);
      ASSERT_EQ(r.status, 0) << c.name << ", run " << k + 1 << ": " << r.err;
      ASSERT_EQ(r.err, "") << c.name;
      const int nh = report_histories(vsktest::slurp(std::string(c.stem) + ".OUT"));
      // A damage run may end one history beyond its count (a doubled start weight counts two).
      if (damage) {
        EXPECT_GE(nh, total) << c.name << ", run " << k + 1;
        EXPECT_LE(nh, total + 1) << c.name << ", run " << k + 1;
        total = nh;
      } else {
        EXPECT_EQ(nh, total) << c.name << ", run " << k + 1;
      }
    }
  }
}

}  // namespace
