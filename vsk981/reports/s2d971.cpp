// The 2-D distribution file: the depth-by-lateral maps cell by cell and the
// channeling tables by entrance cell, for other programs to read.
#include "vsk981/reports/s2d971.h"

#include "records/records.h"
#include "runstate/runstate.h"

namespace rp {

void s2d971(int k) {
  const auto& s = rs::state();
  const int u = s.inout1.iu2d;
  const auto& name = s.inout1.f2d(k);
  const int nrow = s.total.nrow;

  rec::write(rec::kStdout, "(10X,'writing to output file',5X,A12)", name);
  rec::open(u, name.trimmed(), rec::Status::Unknown);
  // A depth table without rows leaves the file empty; it stays open until
  // the program ends.
  if (nrow == 1) return;

  rec::write(u, "(2I5,2E10.3)", s.optc.idam, nrow, s.cwidth.cw, s.cwidth.cwh);
  const auto& par = s.stor22.par2d;
  const auto& rec2d = s.stor22.rec2d;
  const auto& nuc = s.stor21.nuc2d;
  const auto& ele = s.stor21.ele2d;
  const auto& vac = s.stor21.vac2d;
  const rec::Layout& five = rec::layout("(5(E10.3,6X))");
  const rec::Layout& one = rec::layout("(E10.3,70X)");
  const bool damage = s.optc.idam != 0;
  for (int id = 1; id <= nrow - 1; ++id) {
    // Columns -32 and -31 are never filled; -1 and 0 are left out.
    for (int l = -32; l <= 30; ++l) {
      if (l == -1 || l == 0) continue;
      if (damage)
        rec::write(u, five, par(id, l), nuc(id, l), ele(id, l), vac(id, l), rec2d(id, l));
      else
        rec::write(u, one, par(id, l));
    }
  }

  if (s.iz.iz > 9) {
    const rec::Layout& cells = rec::layout("(13I6,2X)");
    int v[13];
    const auto line = [&](auto cell, int uj) {
      for (int ui = -6; ui <= 6; ++ui) v[ui + 6] = cell(ui, uj);
      rec::write(u, cells, v);
    };
    const auto& chan = s.chan.chan;
    const auto& dechmk = s.dechan.dechmk;
    for (int uj = -6; uj <= 6; ++uj) {
      line([&](int ui, int j) { return chan(ui, j, 1); }, uj);
      line([&](int ui, int j) { return chan(ui, j, 2); }, uj);
      line([&](int ui, int j) { return dechmk(ui, j); }, uj);
    }
  }

  rec::close(u);
  rec::write(rec::kStdout, "(10X,'output file',3X,A12,3X,'closed')", name);
}

}  // namespace rp
