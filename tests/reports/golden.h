// Golden files: whole output files compared byte for byte with checked
// copies kept in tests/reports/golden/. On a mismatch the test prints a line
// diff. The copies are rewritten only on request: run the tests with
// VSK_UPDATE_GOLDEN=1 in the environment (the target update_report_goldens
// does that), then review the change before committing it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace rptest {

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  if (!text.empty() && text.back() != '\n') lines.back() += "<no line feed at the end>";
  return lines;
}

// A unified-style line diff (longest common subsequence; the files are a few
// hundred lines): "-" lines only in the expected text, "+" lines only in the
// produced one, with line numbers and a bar marking the end of each line, at
// most max_lines lines of output.
inline std::string line_diff(const std::string& expected, const std::string& produced,
                             std::size_t max_lines = 60) {
  const auto a = split_lines(expected), b = split_lines(produced);
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  std::ostringstream out;
  std::size_t i = 0, j = 0, shown = 0;
  while ((i < n || j < m) && shown < max_lines) {
    if (i < n && j < m && a[i] == b[j]) {
      ++i, ++j;
    } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
      out << "-" << (i + 1) << ": " << a[i] << "|\n";
      ++i, ++shown;
    } else {
      out << "+" << (j + 1) << ": " << b[j] << "|\n";
      ++j, ++shown;
    }
  }
  if (shown == max_lines) out << "... (more differences)\n";
  return out.str();
}

inline bool updating_goldens() {
  const char* v = std::getenv("VSK_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

// Compares the produced file with golden/<case_name>/<file>, or rewrites the
// golden copy when updating.
inline void expect_golden(const std::string& case_name, const std::string& file,
                          const std::string& produced_path) {
  namespace fs = std::filesystem;
  const fs::path golden = fs::path(VSK_SOURCE_DIR) / "tests/reports/golden" / case_name / file;
  ASSERT_TRUE(fs::exists(produced_path)) << "the run wrote no " << produced_path;
  const std::string produced = vsktest::slurp(produced_path);
  if (updating_goldens()) {
    fs::create_directories(golden.parent_path());
    vsktest::spit(golden.string(), produced);
    std::cout << "rewrote " << golden.string() << "\n";
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << "no golden copy " << golden.string()
                                  << " (write it with VSK_UPDATE_GOLDEN=1 and check it by hand)";
  const std::string expected = vsktest::slurp(golden.string());
  EXPECT_TRUE(expected == produced) << case_name << "/" << file << " differs from its golden copy:\n"
                                    << line_diff(expected, produced);
}

}  // namespace rptest
