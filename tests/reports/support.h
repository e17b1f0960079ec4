// Helpers of the report tests: what a report operation writes, and the rows
// of the depth table and of the dechanneling table in it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "records/records.h"
#include "runstate/runstate.h"
#include "tests/support/child.h"
#include "tests/support/textfiles.h"

namespace rptest {

// The text that f writes to the report unit (a fresh file each time).
template <class F>
std::string report_text(F f) {
  const int u = rs::state().inout.iuout;
  std::remove("part.txt");
  rec::open(u, "part.txt", rec::Status::Unknown);
  f();
  rec::close(u);
  return vsktest::slurp("part.txt");
}

inline std::vector<std::string> lines_of(const std::string& text) { return vsktest::split_lines(text); }

// The lines after the line that equals heading, up to the next empty line.
inline std::vector<std::string> block_after(const std::string& text, const std::string& heading) {
  const auto lines = lines_of(text);
  std::vector<std::string> rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != heading) ++i;
  for (++i; i < lines.size() && !lines[i].empty(); ++i) rows.push_back(lines[i]);
  return rows;
}

inline const std::string kTableHeading =
    "     DEPTH(A)    PARTICLES  PATHLENGTH    IONIZ.     PHONON     DAMAGE     IONIZ.     "
    "IONIZ.      NUCL.";
inline const std::string kDcpHeading = "     DEPTH(A)       DCP";

inline std::vector<std::string> table_rows(const std::string& text) {
  return block_after(text, kTableHeading);
}
inline std::vector<std::string> dcp_rows(const std::string& text) {
  return block_after(text, kDcpHeading);
}

}  // namespace rptest
