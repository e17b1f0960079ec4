// Reading the 1-D profile file: header, then one data line per depth interval.
#include <string>

#include "zelkon/zelkon.h"

namespace zk {

namespace {

// A damage run of a mode number above 9 writes a dechanneling line of one
// value after each seven-value data line. Read one line per interval, such a
// file would give the dechanneling values as data of every second interval,
// so it is recognised by that alternation and refused. The data lines are
// read again as text: a one-value line is blank from column 11 on, a
// seven-value line never is.
bool carries_dechanneling_lines(const rec::Text<14>& fr1d, int nrow) {
  if (nrow < 2) return false;  // the only data line comes first and is read correctly
  rec::open(kUnitIn, fr1d.trimmed(), rec::Status::Old);
  std::string rest;
  rec::read(kUnitIn, "(A1)", rest);  // the header
  for (int i = 1; i <= nrow; ++i) {
    rec::read(kUnitIn, "(10X,A70)", rest);
    const bool one_value = rest.find_first_not_of(' ') == std::string::npos;
    if (one_value != (i % 2 == 0)) return false;
  }
  return true;
}

}  // namespace

void read1z(const rec::Text<14>& fr1d) {
  Par1x& p = state().par1x;
  Stor1x& s = state().stor1x;

  rec::open(kUnitIn, fr1d.trimmed(), rec::Status::Old);
  rec::write(rec::kStdout, "(10X,'reading from input file',5X,A14)", fr1d);
  rec::read(kUnitIn, "(2I5,E10.3)", p.idam, p.nrow, p.cw);
  if (p.nrow > kMaxRows) {
    rec::fail("more than " + std::to_string(kMaxRows) + " depth intervals (" + std::to_string(p.nrow) +
              ") in the profile file, unit " + std::to_string(kUnitIn) + ", file " +
              std::string(fr1d.trimmed()));
  }

  const int ncol = p.idam == 0 ? 1 : 7;
  const rec::Layout& line = rec::layout(p.idam == 0 ? "(E10.3)" : "(7(E10.3,1X))");
  bool found[6] = {};  // whether column j has a non-zero value
  for (int j = 1; j <= 5; ++j) s.colmin(j) = 0.0;
  for (int i = 1; i <= p.nrow; ++i) {
    rec::Reader r(kUnitIn, line);
    for (int j = 1; j <= ncol; ++j) r.get(s.col(i, j));
    r.finish();
    for (int j = 1; j <= ncol && j <= 5; ++j) {
      const double v = s.col(i, j);
      if (v != 0.0 && (!found[j] || v < s.colmin(j))) {
        s.colmin(j) = v;
        found[j] = true;
      }
    }
  }

  if (p.idam != 0 && carries_dechanneling_lines(fr1d, p.nrow)) {
    rec::fail("profile file with dechanneling lines (damage run with mode number above 9) "
              "cannot be converted, unit " + std::to_string(kUnitIn) + ", file " +
              std::string(fr1d.trimmed()));
  }
  rec::close(kUnitIn);
  rec::write(rec::kStdout, "(10X,'input file',3X,A14,3X,'closed')", fr1d);
}

}  // namespace zk
