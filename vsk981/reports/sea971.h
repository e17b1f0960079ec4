// The energy-angle spectrum file of one ion species.
#pragma once

namespace rp {

// Writes file fea(k) on unit iuea: nmark and imkf, then for every marker
// crossed its plane parameters and crossing sums (as the flux tables formed
// them) and, per energy bin 1..nE, all angle bins of both azimuth halves and
// both directions. The file is left open: opening the next species' file on
// the unit, or the end of the program, closes it.
void sea971(int k);

}  // namespace rp
