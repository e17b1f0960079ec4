// Run input files for the reader's tests: the fixtures of tests/fixtures as
// line lists that a test edits record by record and saves under a short
// name, and a scratch directory per test process so that tests running at
// the same time never share a file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/records.h"
#include "runstate/runstate.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"

namespace vsktest {

inline std::string fixture_path(const std::string& name) {
  return std::string(VSK_SOURCE_DIR) + "/tests/fixtures/" + name;
}

// The lines of a run input file; line n (counted from 1) is one record.
struct RunInput {
  std::vector<std::string> lines;

  static RunInput fixture(const std::string& name) {
    RunInput r;
    std::ifstream f(fixture_path(name), std::ios::binary);
    for (std::string l; std::getline(f, l);) r.lines.push_back(l);
    return r;
  }
  std::string& at(int n) { return lines.at(static_cast<std::size_t>(n - 1)); }
  RunInput& set(int n, const std::string& text) {
    at(n) = text;
    return *this;
  }
  // Inserts the texts so that the first becomes line n.
  RunInput& insert(int n, const std::vector<std::string>& texts) {
    lines.insert(lines.begin() + (n - 1), texts.begin(), texts.end());
    return *this;
  }
  // Keeps lines 1..n only.
  RunInput& keep(int n) {
    lines.resize(static_cast<std::size_t>(n));
    return *this;
  }
  std::string text() const {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
  void save(const std::string& name) const { spit(name, text()); }
};

// Line numbers of the records of B10S.DAT (one species, no layers, no markers).
namespace b10s {
inline constexpr int kRec8 = 8, kRec9 = 9, kRec10 = 10, kRec11 = 11, kRec16 = 16, kRec19 = 19, kRec24 = 24;
inline constexpr int kRec4 = 4;
inline constexpr int kRec31 = 25, kRec32 = 26, kRec33 = 27;  // record 33: lines 27..38
inline constexpr int kRec34 = 39, kRec35 = 40, kRec38 = 41;
}  // namespace b10s

// Line numbers of the records of BF2O.DAT (two species, one layer of two
// components, two marker planes).
namespace bf2o {
inline constexpr int kRec24 = 27, kRec25 = 28, kRec26 = 29;  // record 26: lines 29, 30
inline constexpr int kRec27a = 31, kRec27b = 46;            // component blocks of 15 lines
inline constexpr int kRec31 = 61, kRec35 = 76, kRec36 = 77, kRec37 = 78, kRec38 = 80;
}  // namespace bf2o

// A fresh run state whose control line names the run input file on unit 7.
inline void fresh_state(const char* finp) {
  rs::reset();
  rs::state().inout.iuinp = 7;
  rs::state().inout.finp = finp;
}

// Runs body() in a child process inside the program frame (message and
// failure status of a fatal stop), after the console lines of this process
// have been written out, so that the child prints only its own.
inline ChildResult run_stage(void (*body)()) {
  rec::flush(rec::kStdout);
  static void (*b)();
  b = body;
  return run_in_child([] { return rec::run_program(b); });
}

}  // namespace vsktest
