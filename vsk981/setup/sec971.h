// The electronic stopping table of every ion species in the substrate,
// built once before the first ion history: the non-local stopping cross
// section at 1000 energies E_I = I e0(k)/1000, and the local loss per
// collision at those energies and 41 impact parameters p_J = (J-1) pmax/40
// up to the row distance pmax, near a <110> axis and for all other ions
// (the run-state record se).
#pragma once

namespace vsk {

void sec971();

}  // namespace vsk
