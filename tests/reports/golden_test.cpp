// The whole main report and the 1-D profile files of small fixed states,
// compared with their checked golden copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "records/records.h"
#include "tests/reports/golden.h"
#include "tests/support/child.h"
#include "tests/reports/states.h"
#include "vsk981/reports/out981.h"

namespace {

// Runs the report of the current state in a child process (the files land
// in the working directory) and keeps its console lines in console.txt.
void run_report() {
  const auto r = vsktest::run_in_child([] { return rec::run_program(rp::out981); });
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  vsktest::spit("console.txt", r.out);
}

TEST(GoldenReport, SingleSpecies) {
  rptest::fill_single();
  run_report();
  rptest::expect_golden("single", "console.txt", "console.txt");
  rptest::expect_golden("single", "SNGL.OUT", "SNGL.OUT");
  rptest::expect_golden("single", "SNGL.1D1", "SNGL.1D1");
}

TEST(GoldenReport, MolecularIonThroughALayer) {
  rptest::fill_molecular();
  run_report();
  rptest::expect_golden("molecular", "console.txt", "console.txt");
  rptest::expect_golden("molecular", "BF2M.OUT", "BF2M.OUT");
  rptest::expect_golden("molecular", "BF2M.1D1", "BF2M.1D1");
  rptest::expect_golden("molecular", "BF2M.1D2", "BF2M.1D2");
}

TEST(GoldenReport, NoDamageQuantities) {
  rptest::fill_nodamage();
  run_report();
  rptest::expect_golden("nodamage", "console.txt", "console.txt");
  rptest::expect_golden("nodamage", "ASND.OUT", "ASND.OUT");
  rptest::expect_golden("nodamage", "ASND.1D1", "ASND.1D1");
}

TEST(GoldenReport, EverySection) {
  // The maps and entrance-cell tables in the section of species 1, the
  // flux tables in both, the 2-D file once and a spectrum file per species.
  rptest::fill_twod();
  for (const char* f : {"TWOD.2D", "TWOD.EA1", "TWOD.EA2"}) std::remove(f);
  run_report();
  rptest::expect_golden("twod", "console.txt", "console.txt");
  for (const char* f : {"TWOD.OUT", "TWOD.1D1", "TWOD.1D2", "TWOD.2D", "TWOD.EA1", "TWOD.EA2"})
    rptest::expect_golden("twod", f, f);
}

}  // namespace
