// One step of a trajectory, in the loop's order: the depth booking and the
// split test, the mode choice, the step itself (a crystal step with its
// collision or its free flight to the next cell face, or an amorphous step),
// and the post-step after a collision. Each returns how the trajectory goes
// on; Fate::Stop leaves the stop bookkeeping to the loop.
#pragma once

#include "runstate/index.h"
#include "vsk981/transport/ion.h"
#include "vsk981/transport/loop.h"

namespace tr {

// One step of the trajectory of species loop().ai.
Fate step(IonState& ion);

// The amorphous step in layer position l (1: the damaged substrate).
Fate amorphous_step(IonState& ion, int l);

// The crystal step: the partner search and the collision, or the free flight.
Fate crystal_step(IonState& ion);

// The free flight to the nearest face of the current cell and the cell change.
Fate free_flight(IonState& ion);

// A collision as the post-step needs it.
struct Collision {
  bool crystal = false;  // taken in crystal mode
  int l = 1;             // layer position of an amorphous step
  double t = 0.0;        // nuclear energy transfer (eV)
  double q = 0.0;        // electronic loss of the step (eV)
  double ef = 0.0;       // energy after the loss, before the transfer (the face energy, eV)
  // Crystal mode only: the partner's static position, the path after the
  // time-integral correction and the laboratory angle.
  rs::Arr<double, 1, 3> ylat{};
  double lpath = 0.0;
  double psi = 0.0;
};

// The post-step of a collision: target-frame coordinates, the faces, the
// layer position, the depth and lateral intervals, the dechanneling test,
// the recoil and deposition, the stop tests and, in crystal mode, the
// collision count of the cell.
Fate post_collision(IonState& ion, const Collision& c);

// The empirical free path of species k for the next trajectory (boron,
// phosphorus, arsenic; 0 for other species), a Box-Muller deviate restricted
// to g >= 0 through the pair toggle KRAND of the ion state.
void draw_free_path(IonState& ion, int k);

// Layer position of the depth xd (xd >= 0): 1 below the layers, else the
// amorphous layer l with TTLL(l-1) <= xd < TTLL(l).
int layer_position(double xd);

}  // namespace tr
