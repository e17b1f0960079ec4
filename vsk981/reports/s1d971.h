// The 1-D profile file of one ion species.
#pragma once

namespace rp {

// Writes file f1d(k) on unit iu1d: the header (idam, nrow, cw) and one line
// per depth interval 1..nrow (the range profile, or with damage the seven
// deposition and damage values), with iz > 9 and damage a dechanneling line
// after each. Reads the accumulators as the depth part has normalised them.
void s1d971(int k);

}  // namespace rp
