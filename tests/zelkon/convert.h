// Runs the converter program on a profile file with a set of answers and
// collects what it printed and wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/child.h"

namespace zktest {

// Each test works in a folder of its own below the test program's scratch
// folder, so that tests run side by side do not share the files p.1D1 and
// out.dat.
class InOwnFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = std::string(info->test_suite_name()) + "." + info->name();
    ::mkdir(dir.c_str(), 0755);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(".."), 0); }
};

// The converter's first questions, for the two file names (20 leading blanks).
inline const std::string kAskNames =
    "                    program zelkon\n"
    "                    input data file?\n"
    "                    (not more than 12 ASCII characters)\n"
    "                    output data file?\n"
    "                    (not more than 14 ASCII characters)\n";

struct Conversion {
  int status = -1;
  std::string out;     // the console
  std::string err;     // the fatal message, if any
  std::string result;  // the converted profile file
  bool written = false;
};

inline bool exists(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "r");
  if (f) std::fclose(f);
  return f != nullptr;
}

// Writes `profile` as p.1D1 (unless it is null) and runs the converter with
// the answers "p.1D1", "out.dat" and then `answers`.
inline Conversion convert(const char* profile, const std::string& answers) {
  std::remove("out.dat");
  if (profile) vsktest::spit("p.1D1", profile);
  auto r = vsktest::run_program(ZELKON_PROGRAM, "p.1D1\nout.dat\n" + answers);
  Conversion c{r.status, r.out, r.err, "", exists("out.dat")};
  if (c.written) c.result = vsktest::slurp("out.dat");
  return c;
}

// The value columns (13-23) of the converted profile file, one per line.
inline std::string values(const std::string& result) {
  std::string v;
  std::size_t at = 0;
  while (at < result.size()) {
    std::size_t end = result.find('\n', at);
    if (end == std::string::npos) end = result.size();
    v += result.substr(at, end - at).substr(12) + "|";
    at = end + 1;
  }
  return v;
}

}  // namespace zktest
