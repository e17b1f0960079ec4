// The start of a new primary trajectory: the beam direction with its
// divergence, the start point on the outer surface, the initial cell, the
// target-frame coordinates and the entrance cell. A resumed split copy does
// none of this.
//
// Frames: the target frame has the depth below the outer surface as axis 1
// and the lateral coordinates YL, ZL as axes 2 and 3; the crystal frame has
// the cubic axes, its origin on the crystal surface at depth gb. Column j of
// rotm is target axis j in crystal coordinates: crystal = rotm * target,
// target = rotm^T * crystal (with the depth offset gb for positions).
#pragma once

#include "vsk981/transport/ion.h"

namespace tr {

// The ion state of a new trajectory of species ai (before its direction):
// cell, partner and cache items cleared, E = e0(ai), IE = 1000, PL = 0,
// JLAY = 2. KRAND, R4 and R5 keep their values.
void reset_ion(IonState& ion, int ai);

// The initial direction of species ai in inia alpha, beta, gamma (target
// frame), with the beam divergence: species 1 draws its two numbers
// (azimuth first, then the polar angle), the other species of the molecule
// reuse them.
void beam_direction(int ai);

// The start point XP of species ai on the outer surface: from the
// incident-point table, at random in the surface cell (iz <= 9) or in its
// irreducible part (iz = 10), or the fixed point of the orientation class
// (iz > 10). Species 1 chooses the lateral point; the others reuse it.
void start_point(IonState& ion, int ai);

// Target-frame coordinates XD, YL, ZL and cosines COSIN, COSY, COSZ from XP
// and COSD (XD = column 1 of rotm . XP + gb, not clamped).
void target_frame(IonState& ion);

// Target-frame position XD, YL, ZL from XP alone (the cosines stay).
void target_position(IonState& ion);

// Entrance cell (ui, uj), each -6..6 and never 0, of the lateral start point
// (yl, zl) in orientation class cls.
void entrance_cell(double yl, double zl, int cls, int& ui, int& uj);

// The start of a new primary trajectory of species ai after its weight and
// history count are set: the ion state reset, direction, start point,
// initial cell (gb = 0 only), target frame, entrance cell (iz > 9) and the
// depth interval.
void start_trajectory(IonState& ion, int ai);

}  // namespace tr
