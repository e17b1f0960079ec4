// Dechanneling statistics of the mode numbers iz > 9, whose ions start in a
// fixed region of the lateral plane: after each crystal collision the ion's
// lateral position (YL, ZL) is tested against the channel region of the
// surface orientation; the first time it is outside, the trajectory counts
// as dechanneled at its depth interval, once (IDECH := 1, saved with split
// copies). Ions that stop without having dechanneled are counted by entrance
// cell.
//
// Accumulators: dechan dechf(ID, k) and dechmp(ID, ui, uj) grow by the atom
// weight Wa = nat(k)*WGHT; chan(ui, uj, 1) is the integer part of the running
// sum runsum.flichf(ui, uj) (set from chan by the loop when it starts).
#pragma once

#include "vsk981/transport/ion.h"

namespace tr {

// True when the lateral position (y, z) (Angstrom) lies in the channel region
// of orientation class cls (1 (100), 2 (110), 3 (111)); i110 selects the
// variant of (100), inn is the channel width parameter (units of alat; only
// (100) uses it). Any other class has no channel test (always true).
bool in_channel(double y, double z, int cls, int i110, int inn, double alat);

// Channel test after a crystal collision whose flight did not reach a face,
// for species k and entrance cell (ui, uj): only with iz > 9 and IDECH /= 1;
// outside the channel IDECH := 1 and the dechanneling is booked at ion.ID.
void channel_test(IonState& ion, int k, int ui, int uj);

// Entrance-cell count at the stop of an ion inside the target: with iz > 9
// and IDECH = 0, flichf(ui, uj) += Wa and chan(ui, uj, 1) := its integer part.
void count_channeled_stop(const IonState& ion, int k, int ui, int uj);

}  // namespace tr
