// Running the input dialog in tests: each test works in a scratch folder of
// its own (named after the test) with the ZBL coefficient files of the
// project, feeds its answers on standard input and reads back the files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/textfiles.h"

namespace dlgtest {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) { return vsktest::slurp(p.string()); }

inline std::string source(const std::string& rel) { return std::string(VSK_SOURCE_DIR) + "/" + rel; }

// The answer lines of an answer file.
inline std::vector<std::string> lines_of(const std::string& text) { return vsktest::split_lines(text); }
using vsktest::joined;

// Line n (counted from 1) of a text; empty when there is none.
inline std::string line(const std::string& text, std::size_t n) {
  auto v = lines_of(text);
  return n >= 1 && n <= v.size() ? v[n - 1] : std::string();
}

// Number of occurrences of what in text.
inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A line-by-line comparison for failure messages: the first lines that differ.
inline std::string diff(const std::string& expected, const std::string& actual) {
  auto e = lines_of(expected), a = lines_of(actual);
  std::ostringstream s;
  int shown = 0;
  for (std::size_t i = 0; i < std::max(e.size(), a.size()) && shown < 10; ++i) {
    const std::string* x = i < e.size() ? &e[i] : nullptr;
    const std::string* y = i < a.size() ? &a[i] : nullptr;
    if (x && y && *x == *y) continue;
    s << "line " << i + 1 << ":\n  expected |" << (x ? *x : "<none>") << "|\n  actual   |" << (y ? *y : "<none>")
      << "|\n";
    ++shown;
  }
  if (expected.size() != actual.size() && shown == 0) s << "texts differ in their line ends\n";
  return s.str();
}

// The test's own scratch folder, with the coefficient files; the working
// directory while the test runs.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = home_ / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* f : {"scoef1.dat", "scoef2.dat"})
      fs::copy_file(source(std::string("data/") + f), dir_ / f);
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(home_); }

  // Runs the dialog program on the answers.
  vsktest::ChildResult dialog(const std::string& answers) { return vsktest::run_program(VSKU04_PROGRAM, answers); }

  fs::path home_, dir_;
};

}  // namespace dlgtest
