// Marker planes: up to ten planes parallel to the surface at given depths
// (markp(i, 1), Angstrom). Every crossing of a plane is counted in the
// 2-byte histograms stormc (azimuth half 0..180 degrees) and storm1
// (180..360 degrees) by energy bin, angle bin and direction (1 inward,
// 2 outward); with imark = 2 it is also written as one record into the
// marker file of the plane (unit 26 + i, direct access, records of 132
// characters). Backscattered ions count as outward crossings of marker 1,
// transmitted ions as inward crossings of marker 2. With imasel the
// look-ahead stops every ion whose range estimate reaches no other plane.
//
// The histograms exist for markers 1 to 5, so a run with marker statistics
// gives at most 5 planes (the set-up refuses more, and bins that the
// histograms have no place for).
#pragma once

#include <cstdint>

#include "runstate/index.h"
#include "runstate/runstate.h"
#include "vsk981/transport/ion.h"

namespace tr {

inline constexpr int kMarkerUnit = 26;    // marker file i is unit 26 + i
inline constexpr int kMarkerRecl = 132;   // record length of the marker files

// What the loop keeps about the marker planes for one run.
struct MarkerRun {
  std::int32_t slab = 1;  // slab index of the last crossing test (reset per trajectory, not per copy)
  rs::Arr<std::int32_t, 1, rs::kMaxMarkers> IRECLL{};  // next record of marker file i
};

// Counts one crossing of marker im in direction d (1 inward, 2 outward): the
// energy e (eV; a negative one is reported by the line "EO" and counted as
// 0, one at or above emax as 0.999 emax), and the angle of the vector (a, b)
// (depth cosine, first lateral cosine) folded into its quadrant; b >= 0
// counts in stormc, b < 0 in storm1. Adds 1 at (energy bin, angle bin), at
// (energy bin, 22) and at (nE, angle bin); a counter stays at 32767 once it
// has reached it. Sets iflag (imkf) to 0. The bins come from markp.
void dea2d(double e, double a, double b, int im, int d, std::int32_t& iflag);

// Path length (Angstrom) of an ion of atomic number z1, mass m1 (amu) and
// energy e (eV) in a target of atomic number z2, mass m2 and atomic density
// dens (atoms/Angstrom^3): the range estimate of the look-ahead.
double patl91(double z1, double m1, double z2, double m2, double e, double dens);

// Slab index of the depth x: 1 above the first plane and at or below the
// last one, m + 1 between planes m and m + 1.
int slab_index(double x);

// A crossing of marker im in direction d: the histogram with the energy e and
// the flight cosines (a, b), and with imark = 2 the record (E, XP/alat, COSD)
// of the ion as it stands in marker file im.
void book_crossing(const IonState& ion, int im, int d, double e, double a, double b);

// Crossing test after a collision whose flight reached no face (imark and
// nmark not 0): xdold the depth before the step, ci and cy the depth and
// first lateral cosines of the flight, ef the energy after the step's
// electronic loss. Books at most one crossing; a direction that contradicts
// the change of depth is reported in a free-form line and not counted.
void crossing_test(const IonState& ion, double xdold, double ci, double cy, double ef);

// Look-ahead (imark, nmark and imasel not 0): true when neither XD + R nor
// XD - R, R = fproj * patl91 of species k in the substrate, lies in another
// slab than the one held: the ion is to stop where it is.
bool look_ahead_stops(const IonState& ion, int k);

// Refuses marker statistics that the histograms have no place for: more than
// 5 planes, an energy or angle bin width not above 0, or a total bin nE
// outside 1..52. Throws rec::Error naming the plane and the value.
void check_markers();

// The marker files (imark = 2): opened new with records 1 and 2 at the
// set-up; at the end of the run record 2 gets the number of crossing records
// and each file is closed.
void open_marker_files();
void close_marker_files();

}  // namespace tr
