// The electronic stopping table of every ion species in the substrate,
// built once before the first ion history: the non-local stopping cross
// section at 1000 energies E_I = I e0(k)/1000, and the local loss per
// collision at those energies and 41 impact parameters p_J = (J-1) pmax/40
// up to the row distance pmax, near a <110> axis and for all other ions
// (the run-state record se).
#pragma once

namespace vsk {

void sec971();

// Refuses the run (rec::Error) when the stopping that the histories will use
// is negative or not a finite number anywhere: the table of the substrate,
// and the stopping of every amorphous layer position (of the substrate too
// when damage makes it amorphous) at the table's energies. Such stopping
// would feed energies that never fall to the final energy.
void check_stopping();

}  // namespace vsk
