// Range estimate of an ion in the substrate (projected range from the
// reduced-energy range formula with the nuclear and electronic stopping of
// a Lindhard-type model), for the choice of the final energy.
#pragma once

namespace dlg {

// Range in Angstrom of an ion of atomic number z1 and mass m1 (amu) at
// energy e (eV) in the substrate of the dialog's records (z, mt, rho).
double pathlc(double z1, double m1, double e);

}  // namespace dlg
