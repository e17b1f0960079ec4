// Trajectory splitting: where a trajectory stands in a depth interval that
// has so far received less than the reference intensity, the whole ion
// state is copied onto the split-copy stack and both go on with half the
// weight; the copies are resumed, last saved first, when the running
// trajectory ends. Also the start weights of the primaries (the weight ramp
// and the doubling rule) and the statistical-precision depth sigdepth.
#pragma once

#include "vsk981/transport/ion.h"

namespace tr {

// Start of a new primary (no copy pending): the next species, the stack
// emptied, the start weight (ramp and doubling rule), the history count
// (+ WGHT*nat(ai)/natom; nhdone its integer part), the reference sum
// INTENS(0, ai) and the reference factor. Returns the weighted history
// counter before this primary's increment.
double begin_primary(IonState& ion);

// Interval booking at the head of a step: on entering a new depth interval
// ID, INTENS(ID, ai) += WGHT, and n2(ID) counts each species-1 history once
// per interval it enters moving deeper.
void book_interval(const IonState& ion);

// Split test at the head of a step, right after the booking: with
// WGHT > minweight, ID < 399 and INTENS(ID, ai) < WGHT*r the trajectory
// splits: its weight halves and a whole copy goes onto the next level.
void split_test(IonState& ion);

// Resumption at the end of a trajectory: the copy of the running level when
// it is pending and its twin has not split again, else the highest lower
// level whose copy is pending. Returns false when no copy is left.
bool resume(IonState& ion);

// Statistical-precision depth: cw times the first interval i with
// n2(i) < isigdepth, or 400 cw.
double sigdepth();

}  // namespace tr
