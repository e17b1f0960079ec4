// Marker flux tables: the crossing sums of the marker planes and, per plane
// and direction, the counts by energy bin and angle-bin pair of both azimuth
// halves.
#include "vsk981/reports/oea971.h"

#include "records/records.h"
#include "vsk981/reports/intpart.h"

namespace rp {

int energy_total_bin(int m) {
  const auto& mp = rs::state().markp.markp;
  return int_part(mp(m, 3) / mp(m, 2) + 2.0);
}

namespace {

// The last energy bin that has counters: nE - 1, at most bin 52 (a marker
// with more bins than the counters hold has no total bin in them).
int last_energy_bin(int ne) { return ne - 1 < rs::kEnergyBins ? ne - 1 : rs::kEnergyBins; }

// Crossings of marker m in direction d over the energy bins 2..nE-1 and the
// angle bins 2..21 of both azimuth halves (not the totals of bin nE and 22).
int crossings(int m, int d) {
  const auto& s = rs::state();
  const auto& hc = s.stormc.stormc;
  const auto& h1 = s.storm1.storm1;
  const int last = last_energy_bin(energy_total_bin(m));
  int sum = 0;
  for (int e = 2; e <= last; ++e)
    for (int a = 2; a <= 21; ++a)
      sum += marker_count(hc, m, e, a, d) + marker_count(h1, m, e, a, d);
  return sum;
}

// The flux table of one marker and direction: row 1 the column labels 1..20
// (angle-bin pairs, 1..10 of the half 0..180 degrees, 11..20 of 180..360),
// rows 2..nE-1 the energy bins with their label and total over the angles,
// row nE the totals over the energies. Held in 4-byte entries: the sum of two
// counters may pass the range of one.
struct FluxTable {
  int v[rs::kEnergyBins][rs::kAngleBins] = {};
  int& operator()(int r, int j) { return v[r - 1][j - 1]; }
};

}  // namespace

void des971(int d, const MarkerSums& mgiven) {
  auto& s = rs::state();
  const auto& mp = s.markp.markp;
  const auto& hc = s.stormc.stormc;
  const auto& h1 = s.storm1.storm1;
  const auto& mt = s.msum.msumt;
  const int u = s.inout.iuout;
  const rec::Layout& row = rec::layout("(1X,22I4)");

  for (int m = 1; m <= s.markp.nmark; ++m) {
    if (mt(m) == 0 || mgiven(m) == 0) continue;
    const int ne = energy_total_bin(m);
    rec::write(u,
               "(/,/,5X,'MARKER',I3,5X,'DEPTH(A)=',E11.4,4X,'SUM (THE GIVEN DIRECTION)=',I10,4X,"
               "'SUM (BOTH DIRECTIONS)=',I10)",
               m, mp(m, 1), mgiven(m), mt(m));

    FluxTable t;
    for (int r = 2; r <= rs::kEnergyBins; ++r) {
      for (int j = 2; j <= 11; ++j)
        t(r, j) = marker_count(hc, m, r, 2 * j - 2, d) + marker_count(hc, m, r, 2 * j - 1, d);
      for (int j = 12; j <= 21; ++j)
        t(r, j) = marker_count(h1, m, r, 2 * j - 22, d) + marker_count(h1, m, r, 2 * j - 21, d);
      t(r, 22) = marker_count(hc, m, r, 22, d) + marker_count(h1, m, r, 22, d);
    }
    for (int j = 2; j <= 21; ++j) t(1, j) = j - 1;
    for (int r = 2; r <= 51; ++r) t(r, 1) = r - 1;
    s.markp.imkf = 0;
    if (ne >= 1 && ne <= rs::kEnergyBins) t(ne, 1) = t(ne, 22) = 0;

    rec::write(u,
               "(/,/,5X,/,5X,'energy intervals(ev) =',E10.3,7X,'maximum energy(ev) =',E10.3,/,5X,"
               "'angular intervals(deg) =',E10.3,5X,'maximum angle(deg) =',E10.3,/,/,5X,"
               "'forward: 0-20 equivalent to 0 to 90 and 270 to 360',/,5X,"
               "'backward: 0-20 equivalent to 90 to 270',/)",
               mp(m, 2), mp(m, 3), mp(m, 4), mp(m, 5));
    const int rows = ne < rs::kEnergyBins ? ne : rs::kEnergyBins;
    for (int r = 1; r <= rows; ++r) rec::write(u, row, t.v[r - 1]);
  }
}

void oea971() {
  auto& s = rs::state();
  const int nmark = s.markp.nmark;
  if (nmark == 0) return;
  auto& ms = s.msum;
  for (int m = 1; m <= nmark; ++m) {
    ms.msumf(m) = crossings(m, 1);
    ms.msumb(m) = crossings(m, 2);
  }
  for (int m = 1; m <= nmark; ++m) ms.msumt(m) = ms.msumf(m) + ms.msumb(m);

  const int u = s.inout.iuout;
  rec::write(u, "(/,/,/,5X,'DIFFERENTIAL FLUX',/,/,5X,'PROJECTILES--FORWARD')");
  des971(1, ms.msumf);
  rec::write(u, "(/,/,5X,'PROJECTILES--BACKWARD')");
  des971(2, ms.msumb);
}

}  // namespace rp
