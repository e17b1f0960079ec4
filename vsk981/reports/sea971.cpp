// The energy-angle spectrum file: the complete marker-crossing counters as
// fixed-column text, twelve lines per energy bin of every crossed marker.
#include "vsk981/reports/sea971.h"

#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/reports/oea971.h"

namespace rp {

void sea971(int k) {
  const auto& s = rs::state();
  const int u = s.inout1.iuea;
  const auto& name = s.inout1.fea(k);
  const auto& mk = s.markp;
  const auto& ms = s.msum;

  rec::open(u, name.trimmed(), rec::Status::Unknown);
  rec::write(rec::kStdout, "(10X,'writing to output file',5X,A12)", name);
  rec::write(u, "(E11.4)", 0.0);
  rec::write(u, "(I10,60X)", mk.nmark);
  if (mk.nmark == 0) return;
  rec::write(u, "(I10,70X)", mk.imkf);

  const rec::Layout& heading = rec::layout("(5E11.4,25X,/,3I10,50X)");
  const rec::Layout& group = rec::layout("(8I8,16X)");
  const rec::Layout& last = rec::layout("(4I8,48X)");
  const rs::MarkerHist* halves[2] = {&s.stormc.stormc, &s.storm1.storm1};
  for (int m = 1; m <= mk.nmark; ++m) {
    if (ms.msumt(m) == 0) continue;
    rec::write(u, heading, mk.markp(m, 1), mk.markp(m, 2), mk.markp(m, 3), mk.markp(m, 4),
               mk.markp(m, 5), ms.msumf(m), ms.msumb(m), ms.msumt(m));
    // Bins beyond the 52 of the counters are not written.
    const int ne = energy_total_bin(m);
    const int bins = ne < rs::kEnergyBins ? ne : rs::kEnergyBins;
    for (int e = 1; e <= bins; ++e) {
      // Angle bins 1..20 in groups of four, inward then outward, of each half.
      for (const rs::MarkerHist* h : halves) {
        for (int a = 1; a <= 17; a += 4) {
          rec::write(u, group, marker_count(*h, m, e, a, 1), marker_count(*h, m, e, a + 1, 1),
                     marker_count(*h, m, e, a + 2, 1), marker_count(*h, m, e, a + 3, 1),
                     marker_count(*h, m, e, a, 2), marker_count(*h, m, e, a + 1, 2),
                     marker_count(*h, m, e, a + 2, 2), marker_count(*h, m, e, a + 3, 2));
        }
      }
      // Angle bin 21 and the total over the angles.
      for (const rs::MarkerHist* h : halves)
        rec::write(u, last, marker_count(*h, m, e, 21, 1), marker_count(*h, m, e, 22, 1),
                   marker_count(*h, m, e, 21, 2), marker_count(*h, m, e, 22, 2));
    }
  }
}

}  // namespace rp
