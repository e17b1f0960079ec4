// The marker planes in the main report: the crossing sums of each plane and
// the differential flux tables (energy by angle) of the inward and outward
// crossings; and the counter access shared with the energy-angle spectrum
// files.
#pragma once

#include "runstate/runstate.h"

namespace rp {

using MarkerSums = rs::Arr<int32_t, 1, rs::kMaxMarkers>;

// The total bin nE = int(emax/de + 2) of marker m: the bin after its last
// energy bin, holding the totals over the energies.
int energy_total_bin(int m);

// Counter h(m, e, a, d). Only markers 1 to 5 and energy bins 1 to 52 have
// counters; a marker or bin beyond them holds no crossings (0).
inline int marker_count(const rs::MarkerHist& h, int m, int e, int a, int d) {
  if (m < 1 || m > rs::kHistMarkers || e < 1 || e > rs::kEnergyBins) return 0;
  return h(m, e, a, d);
}

// Forms msumf, msumb and msumt of markers 1 to nmark (the crossings of the
// energy bins 2 to nE - 1 and the angle bins 2 to 21, both azimuth halves)
// and prints the flux tables of both directions under "DIFFERENTIAL FLUX".
// Nothing when nmark is 0.
void oea971();

// Prints the flux tables of direction d (1 inward, 2 outward) of every
// marker crossed in that direction; mgiven holds the marker sums of that
// direction (msumf or msumb). Sets imkf to 0 when it prints a table.
void des971(int d, const MarkerSums& mgiven);

}  // namespace rp
