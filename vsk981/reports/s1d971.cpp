// The 1-D profile file of one species: the header and one line per depth
// interval, in the form the profile converter reads.
#include "vsk981/reports/s1d971.h"

#include "records/records.h"
#include "runstate/runstate.h"

namespace rp {

void s1d971(int k) {
  const auto& s = rs::state();
  const auto& st = s.storc.storc;
  const auto& tot = s.total;
  const int u = s.inout1.iu1d;
  const auto& name = s.inout1.f1d(k);
  const bool damage = s.optc.idam != 0;
  const bool dechanneling = damage && s.iz.iz > 9;
  const int nrow = tot.nrow;

  rec::write(rec::kStdout, "(10X,'writing to output file',5X,A14)", name);
  rec::open(u, name.trimmed(), rec::Status::Unknown);
  rec::write(u, "(2I5,E10.3)", s.optc.idam, nrow, s.cwidth.cw);

  const rec::Layout& one = rec::layout("(E10.3)");
  const rec::Layout& seven = rec::layout("(7(E10.3,1X))");
  const rec::Layout& dech = rec::layout("(E10.3,70X)");
  for (int i = 1; i <= nrow; ++i) {
    if (!damage) {
      rec::write(u, one, st(i, 6 + k));
      continue;
    }
    // The depth table forms the nuclear and electronic deposition of its
    // printed rows only; the last interval of the file is one beyond them
    // unless the table filled all 400, so its two values are formed here
    // from the same columns (the same value the table forms for a row).
    double nuc = tot.tnuc(i), ele = tot.tion(i);
    if (i == nrow) {
      nuc = st(i, 5) + st(i, 2);
      ele = st(i, 3) + st(i, 4);
    }
    rec::write(u, seven, st(i, 6 + k), nuc, ele, st(i, 1), st(i, 6), st(i, 14), st(i, 13));
    if (dechanneling) rec::write(u, dech, s.dechan.dechf(i, k));
  }

  rec::close(u);
  rec::write(rec::kStdout, "(10X,'output file',3X,A14,3X,'closed')", name);
}

}  // namespace rp
