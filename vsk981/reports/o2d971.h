// The two-dimensional part of the main report, in the section of species 1
// with 2-D statistics on: the five depth-by-lateral maps (stopped ions,
// electronic and nuclear energy deposition, vacancies, recoils) normalised in
// place and printed in per-mille steps of their maxima with their lateral
// moments, and with the dechanneling statistics (iz > 9) the channeling
// tables by entrance cell.
#pragma once

#include "runstate/runstate.h"

namespace rp {

// Normalises the maps by inorm, prints them after the heading "RESULTS ------
// X-Y PLANE" (no heading and no maps when inorm 1 to 3 gives a normalisation
// count of 0), then with iz > 9 the channeling tables. k is always 1. Reads
// the profile totals that the depth part left in record total.
void o2d971(int k);

// The maps in print order: stopped ions, electronic and nuclear deposition,
// vacancies, recoils.
inline constexpr int kMaps = 5;
const rs::Map2d& print_map(int m);  // m = 0..4

// Print column j = 1..31 of depth row d: the two lateral columns 2j - 33 and
// 2j - 32 (column 16, lateral -1 and 0, is not formed and prints 0).
inline double pair_cell(const rs::Map2d& x, int d, int j) {
  return x(d, 2 * j - 33) + x(d, 2 * j - 32);
}

// Pass 1 over the depth rows: the largest pair cell of each map over the
// rows scanned, and the number of rows printed. With damage quantities the
// scan ends at the first row whose content (times fnorm) is below 1e-7, and
// one row more is printed; without, after row 50, printing 51 rows.
struct MapScan {
  double max[kMaps] = {};  // largest pair cell of each map, in print order (at least 0)
  int nmrow = 0;           // depth rows printed in every map
  // Per-mille scales: stopped ions; energy (electronic and nuclear maps);
  // damage (vacancy and recoil maps).
  double particle_scale() const { return 0.001 * max[0]; }
  double energy_scale() const { return 0.001 * (max[1] > max[2] ? max[1] : max[2]); }
  double damage_scale() const { return 0.001 * (max[3] > max[4] ? max[3] : max[4]); }
};
MapScan scan_maps(int idam, double fnorm);

// Prints the maps: each its heading with the scale and the column labels,
// its rows in per mille of the scale and its lateral moments (totals tp, te,
// tn, tv, tr of the profiles); only the particle map without damage
// quantities (idam = 0). fnorm is the normalisation factor of the maps (1 when
// they were not normalised).
void l2d971(double tp, double te, double tn, double tv, double tr, int idam, double fnorm);

// The lateral moments of one map from the positive side (columns 1 to 30,
// taken at their outer edges p cwh) over all 400 depth rows, the weights
// divided by the total tot of the whole profile: s2 = sum w y^2, s4 = sum w y^4.
struct LateralMoments {
  bool printed = false;  // tot and s2 above 0
  double sd = 0.0;       // sqrt(s2), Angstrom
  double kurt = 0.0;     // s4 / s2^2
};
LateralMoments lateral_moments(double cwh, double tot, const rs::Map2d& x);
// Writes the line of lateral moments of map x, nothing when tot or s2 is 0.
void ltp971(double cwh, double tot, const rs::Map2d& x);

// The channeling tables by entrance cell (iz > 9): completes chan(., ., 2)
// from the dechanneling events, turns the off-axis cells into numbers per
// 1000 histories and dechmk into mean dechanneling depths (in depth
// intervals; 100000 for channeled ions without dechanneling), and prints the
// three 13 by 13 tables. Cells marked -1 (outside the symmetry region) keep
// their values.
void channeling_tables();

}  // namespace rp
