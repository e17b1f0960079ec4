// Whole runs of the simulator at the edges of its bounds: a predamage file
// whose probability is below 0 is refused before the first history, and the
// console of a run whose collisions keep meeting a diagnostic condition
// holds the first 1000 diagnostics of the kind and one line with the count
// of the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../support/child.h"
#include "../support/scratch.h"

namespace {

const std::string kFixtures = std::string(VSK_SOURCE_DIR) + "/tests/fixtures/";

// Fixture B10S with lines (from 1) replaced.
std::string b10s(const std::vector<std::pair<int, std::string>>& edits) {
  std::vector<std::string> lines;
  const std::string text = vsktest::slurp(kFixtures + "B10S.DAT");
  for (std::size_t a = 0; a < text.size();) {
    std::size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size();
    lines.push_back(text.substr(a, b - a));
    a = b + 1;
  }
  for (const auto& [n, t] : edits) lines.at(static_cast<std::size_t>(n - 1)) = t;
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

class BoundsRun : public ::testing::Test {
 protected:
  vsktest::ScratchDir dir_;
};

TEST_F(BoundsRun, PredamageProbabilityBelowZeroIsRefused) {
  // A damage run (model 3) that reads B10S.PD: interval 2 holds -1e308.
  vsktest::spit("B10S.DAT", b10s({{8, " 0.100E+15       300    1    0    0"},
                                  {9, "    3 0.500E+00 0.200E+00"},
                                  {40, "    0                1B10S.PD       "}}));
  vsktest::spit("B10S.PD", "0.5 0.0\n0.5 0.0\n1.0 -1e308\n1.0 -1e308\n1.5 0.25\n1.5 0.25\n");
  const std::vector<std::string> earlier = {"B10S.ST", "B10S.OUT", "B10S.1D1"};
  for (const auto& f : earlier) vsktest::spit(f, "earlier " + f + "\n");
  const auto r = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(kFixtures + "B10S.IN"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "predamage probability -1e+308 of depth interval 2 is below 0, unit 15, file B10S.PD\n");
  // The reader has closed the run input file; no history has started.
  EXPECT_EQ(r.out,
            "          start in981\n          reading from input file     B10S.DAT      \n"
            "          input file closed\n");
  for (const auto& f : earlier) EXPECT_EQ(vsktest::slurp(f), "earlier " + f + "\n") << f;
  EXPECT_FALSE(std::filesystem::exists("B10S.ST.tmp"));
}

TEST_F(BoundsRun, DiagnosticsBeyondTheFirstThousandAreCountedOnly) {
  // A proton of 10 MeV (the bound of 1e7 eV per u) with the steepest local
  // loss: its distant collisions transfer nothing, each a diagnostic. One
  // history, followed to 10 um.
  vsktest::spit("B10S.DAT", b10s({{4, "    1 0.1000000000E+08 0.0000000000E+00"},
                                  {5, "    1 0.100E+01 0.100E+01"},
                                  {7, " 0.100E+02 0.100E+02 0.100E+02"},
                                  {11, " 147483647         1"},
                                  {14, " 0.500E+01 0.100E+06 0.100E+11 0.100E+11 0.000E+00"}}));
  const auto r = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(kFixtures + "B10S.IN"));
  ASSERT_EQ(r.status, 0) << r.err;
  // Each diagnostic is one free-form record over several lines, the first
  // beginning with the history number.
  int records = 0;
  for (std::size_t a = 0; a < r.out.size();) {
    const std::size_t b = r.out.find('\n', a);
    if (r.out.compare(a, 13, "           1 ") == 0) ++records;
    a = b + 1;
  }
  EXPECT_EQ(records, 1000);
  EXPECT_NE(r.out.find("\n          2470 more energy-transfer diagnostics left out after the first 1000\n"
                       "          end pro981\n"),
            std::string::npos);
}

}  // namespace
