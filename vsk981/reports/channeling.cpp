// The channeling tables by entrance cell: channeled and dechanneled ions per
// 1000 histories and the mean dechanneling depth of the ions of each cell of
// the 13 by 13 grid over the surface cell.
#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/reports/intpart.h"
#include "vsk981/reports/o2d971.h"

namespace rp {

namespace {

constexpr int kCell = 6;  // entrance cells -6..6 in both directions

// A weighted count within this margin below a whole number counts as that number.
constexpr double kWholeMargin = 0.001;

// Writes one table: the heading, then the rows uj = -6 (top) to 6, each the
// 13 cells ui = -6..6 after two empty lines.
template <class Cell>
void print_table(int u, const char* heading, Cell cell) {
  rec::write(u, heading);
  const rec::Layout& row = rec::layout("(/,/,13I10)");
  int v[2 * kCell + 1];
  for (int uj = -kCell; uj <= kCell; ++uj) {
    for (int ui = -kCell; ui <= kCell; ++ui) v[ui + kCell] = cell(ui, uj);
    rec::write(u, row, v);
  }
}

}  // namespace

void channeling_tables() {
  auto& s = rs::state();
  auto& chan = s.chan.chan;
  auto& dechmp = s.dechan.dechmp;
  auto& dechmk = s.dechan.dechmk;
  const double cw = s.cwidth.cw;
  const double nh = s.initc.nh;

  for (int uj = -kCell; uj <= kCell; ++uj) {
    for (int ui = -kCell; ui <= kCell; ++ui) {
      // Dechanneled ions of the cell: the whole part of the cell's weighted
      // events over all depth intervals, a total just below a whole number
      // (2.9996) counting as it. Split copies carry weights of 1/2, 1/4, ...,
      // which add up to whole ions only over the intervals; a total of whole
      // counts is counted as it is, however large.
      double w = 0.0;
      for (int i = 1; i <= rs::kDepthBins; ++i) w += dechmp(i, ui, uj);
      chan(ui, uj, 2) += int_part(w + kWholeMargin);
      const int n = chan(ui, uj, 2);

      // Mean dechanneling depth in depth intervals, interval i at its upper
      // edge, weighted with the same events (so within the depth table).
      // A cell outside the symmetry region (n = -1, no events) has none.
      int m = 0;
      if (n > 0) {
        double a = 0.0;
        for (int i = 1; i <= rs::kDepthBins; ++i) a += dechmp(i, ui, uj) / w * cw * i;
        if (a != 0.0) m = int_part(a / cw);
      }

      if (dechmk(ui, uj) == -1) continue;  // outside the symmetry region
      if (ui == 0 || uj == 0) {
        // Axis cells: no ion enters them; their counts stay as they are.
        dechmk(ui, uj) = m;
        continue;
      }
      // 100000: ions entered and stayed channeled, none dechanneled.
      dechmk(ui, uj) = n == 0 && chan(ui, uj, 1) != 0 ? 100000 : m;
      chan(ui, uj, 1) = int_part(chan(ui, uj, 1) / nh * 1000.0);
      chan(ui, uj, 2) = int_part(n / nh * 1000.0);
    }
  }

  const int u = s.inout.iuout;
  print_table(u, "(/,/,/,2X,'CHANNELED PARTICLES/NH  * 1000',/,/)",
              [&](int ui, int uj) { return chan(ui, uj, 1); });
  print_table(u, "(/,/,/,2X,'DECHANNELED PARTICLES/NH  * 1000',/,/)",
              [&](int ui, int uj) { return chan(ui, uj, 2); });
  print_table(u, "(/,/,/,2X,'MEAN DECHANNELING DEPTHS / CW',/,/)",
              [&](int ui, int uj) { return dechmk(ui, uj); });
}

}  // namespace rp
