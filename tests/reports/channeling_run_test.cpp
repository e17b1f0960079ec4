// A whole simulator run with split copies dechanneling in the entrance
// cells: the channeling tables by entrance cell of the main report and their
// copy in the 2-D distribution file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/reports/golden.h"
#include "tests/support/child.h"

namespace {

namespace fs = std::filesystem;

// The 13 rows of 13 values of the entrance-cell table under heading in a
// main report (empty when the heading is missing).
std::vector<std::vector<int>> cell_table(const std::string& report, const std::string& heading) {
  const auto lines = rptest::split_lines(report);
  std::vector<std::vector<int>> rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != heading) ++i;
  for (++i; i < lines.size() && rows.size() < 13; ++i) {
    if (lines[i].empty()) continue;
    std::istringstream in(lines[i]);
    std::vector<int> row;
    for (int v; in >> v;) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

// 10 keV boron along <100> of silicon as in B10M (iz = 10, entrance cells,
// automatic splitting) with 300 histories and depth intervals of 1 Angstrom,
// so that split copies of weight 1/2, 1/4, ... dechannel in the entrance
// cells: every mean dechanneling depth lies within the 400 depth intervals,
// and the 2-D distribution file carries the three tables as printed.
TEST(WholeRuns, SplitWeightsKeepTheMeanDechannelingDepthsWithinTheIntervals) {
  const fs::path here = fs::current_path();
  const fs::path work = here / "run_B10E";
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path src = fs::path(VSK_SOURCE_DIR) / "tests/reports/fixtures";
  for (const char* ext : {".IN", ".DAT"})
    fs::copy_file(src / (std::string("B10E") + ext), work / (std::string("B10E") + ext));
  fs::current_path(work);
  const auto run = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp("B10E.IN"));
  const std::string report = vsktest::slurp("B10E.OUT");
  const auto file2d = rptest::split_lines(vsktest::slurp("B10E.2D"));
  fs::current_path(here);
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const auto channeled = cell_table(report, "  CHANNELED PARTICLES/NH  * 1000");
  const auto dechanneled = cell_table(report, "  DECHANNELED PARTICLES/NH  * 1000");
  const auto depths = cell_table(report, "  MEAN DECHANNELING DEPTHS / CW");
  ASSERT_EQ(channeled.size(), 13u);
  ASSERT_EQ(dechanneled.size(), 13u);
  ASSERT_EQ(depths.size(), 13u);
  int with_depth = 0;
  for (int r = 0; r < 13; ++r) {
    ASSERT_EQ(depths[r].size(), 13u);
    for (int c = 0; c < 13; ++c) {
      SCOPED_TRACE("ui " + std::to_string(c - 6) + ", uj " + std::to_string(r - 6));
      const int m = depths[r][c], n = dechanneled[r][c];
      if (m == -1 || m == 100000) continue;
      EXPECT_GE(m, 0);
      EXPECT_LE(m, 400);
      if (n > 0) {
        EXPECT_GE(m, 1);
        ++with_depth;
      }
    }
  }
  EXPECT_GE(with_depth, 20);  // most cells of the region have dechanneled ions

  // The 2-D file ends with the tables interleaved by uj, in (13I6,2X) lines.
  ASSERT_GE(file2d.size(), 39u);
  for (int r = 0; r < 13; ++r) {
    const std::vector<int>* rows[3] = {&channeled[r], &dechanneled[r], &depths[r]};
    for (int t = 0; t < 3; ++t) {
      std::string want;
      char buf[16];
      for (int v : *rows[t]) {
        std::snprintf(buf, sizeof buf, "%6d", v);
        want += buf;
      }
      // A trailing 2X adds nothing to a line.
      EXPECT_EQ(file2d[file2d.size() - 39 + 3 * r + t], want) << "uj " << r - 6 << ", table " << t + 1;
    }
  }
}

}  // namespace
