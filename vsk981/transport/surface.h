// Surfaces and the end of a trajectory: the front surface (depth 0, binding
// energy es1) and the rear face (depth tt, binding energy es2), where an ion
// stops, leaves the target (backscattered, transmitted) or is reflected back
// into it; and the bookkeeping of an ion that stops inside.
#pragma once

#include "vsk981/transport/ion.h"
#include "vsk981/transport/loop.h"

namespace tr {

// How the flight that reached a face ended.
struct FaceArrival {
  bool front = true;        // the front surface (else the rear face)
  bool free_flight = false; // a crystal flight without collision partner (else a collision flight)
  bool crystal = false;     // the step was taken in crystal mode
  double ef = 0.0;          // the face energy: at the start of a free flight, after the loss of a collision
  double ci = 0.0, cy = 0.0;  // depth and lateral cosines of the flight's direction
};

// Face procedure for species k at a face reached by the last flight. The
// deflection and transfer of the collision at the end of the flight do not
// take place (COSD := COSDO after a collision; RLATT := RLATTO after a free
// flight). Returns Fate::Stop when the ion stops at the face (E = Ef; its
// intervals are those of the flight's start), Fate::Left when it leaves
// (booked as backscattered or transmitted), Fate::Go when it is reflected
// (from the crossing point at depth 0 or tt, energy Ef, depth cosine
// reversed). A reflection in crystal mode leaves the ion in the cell where
// its flight began, with that cell's sublattice and site list: no crossing
// pending (KTYPC := 0) and, after a collision, a time-integral shift into
// another cell undone (RLATT := RLATTO, ICHANG := 0).
Fate face(IonState& ion, int k, const FaceArrival& at);

// Stop bookkeeping of an ion of species k that has come to rest: a step that
// left no positive energy is taken back first (collision count, path,
// energy, and the position and intervals of the step's head); then the rest
// energy as a recoil (idam /= 0), the stopped-ion and path-length
// histograms, the channeled count by entrance cell and the moment sums.
void stop_bookkeeping(IonState& ion, int k);

// The crystal-frame vector whose target-frame components are (t1, t2, t3):
// rotm inverted by cofactors and determinant.
void target_to_crystal(double t1, double t2, double t3, rs::Arr<double, 1, 3>& c);

}  // namespace tr
