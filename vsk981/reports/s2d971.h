// The 2-D distribution file.
#pragma once

namespace rp {

// Writes file f2d(1) on unit iu2d: the header (idam, nrow, cw, cwh), one
// record per depth row 1..nrow-1 and lateral column -32..-2, 1..30 (the
// stopped ions, or with damage quantities the five maps) as the 2-D part of
// the report has normalised them, and with iz > 9 the entrance-cell tables
// interleaved by uj. With nrow = 1 the file is opened and left empty (and
// open). Called for species 1 only (k = 1).
void s2d971(int k);

}  // namespace rp
