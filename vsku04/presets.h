// Substrate presets: silicon, germanium and diamond, each with the ZBL
// stopping coefficients of the 1985 set and of its 1989 revision.
#pragma once

#include <string_view>

namespace dlg {

struct Substrate {
  double z;                  // atomic number
  double mt;                 // mass, amu
  double rho;                // density, g/cm^3
  double td;                 // Debye temperature, K
  std::string_view alatc;    // lattice constant, Angstrom (10 characters)
  std::string_view vfermc;   // Fermi velocity, Bohr velocities (12 characters)
  std::string_view coef85[8];  // stopping coefficients 1..8, 1985 set (12 characters each)
  std::string_view coef89[8];  // the same, 1989 set
};

// Substrates 1 silicon, 2 germanium, 3 diamond (entry 0 unused).
extern const Substrate kSubstrates[4];

// Applies the preset of substrate isub (1..3) with the coefficient set of
// izbl (1: 1985, else 1989) to the dialog's records; any other isub sets nothing.
void preset(int isub, int izbl);

}  // namespace dlg
