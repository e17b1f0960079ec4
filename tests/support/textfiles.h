// Text files as lines (run input, rerun and answer files, reports): split,
// joined again, and one fixed-column field of a line replaced.
#pragma once

#include <string>
#include <vector>

namespace vsktest {

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> v;
  std::size_t a = 0;
  while (a < text.size()) {
    std::size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size();
    v.push_back(text.substr(a, b - a));
    a = b + 1;
  }
  return v;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// The field of width w from column start (0-based) set right-aligned to v;
// a shorter line is padded with blanks first.
inline std::string with_field(std::string line, std::size_t start, std::size_t w, const std::string& v) {
  if (line.size() < start + w) line.resize(start + w, ' ');
  line.replace(start, w, std::string(w - v.size(), ' ') + v);
  return line;
}

// The number NH of a simulator report's first echo block (the histories of
// the run, and of every run before it that it continues); -1 without one.
inline int report_histories(const std::string& report) {
  const std::size_t at = report.find("IX0       NH\n");
  if (at == std::string::npos) return -1;
  const std::string line = report.substr(at + 13, report.find('\n', at + 13) - at - 13);
  return std::stoi(line.substr(line.size() - 10));
}

}  // namespace vsktest
