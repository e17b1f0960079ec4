// The ZBL coefficient file "scoef<d>.dat" of the working directory: a
// formatted direct-access file of 80-character records, the element record
// of atomic number Z at record Z and its proton-stopping coefficients at
// record Z + 92. It is opened at the first lookup (unit 20) and stays open
// until closezbl.
#pragma once

#include <array>

namespace dlg {

inline constexpr int kZblUnit = 20;
inline constexpr int kZblRecl = 80;
inline constexpr int kZblElements = 92;  // atomic numbers 1..92

// What the dialog takes from an element record.
struct ZblElement {
  int mass_number = 0;      // field 2: mass number of the most abundant isotope
  double atomic_mass = 0.0; // field 4: atomic mass, amu
  double vfermi = 0.0;      // field 7: Fermi velocity, Bohr velocities
  double lambda = 0.0;      // field 8: lambda factor of the effective charge
};

// Whether the file has the records of atomic number z (record int(z * 1.001)
// from 1 to 92).
bool zbl_has(double z);

// An atomic-number answer the dialog takes: an element of the file, and an
// atomic number that the simulator accepts as it reads it from the E10.3
// field of the run input file.
bool element_answer(double z);

// Element record of atomic number z (record int(z * 1.001)) of the file
// named by the dialog's fzbl, which is opened first when it is not open.
ZblElement zblelm(double z);

// The eight proton-stopping coefficients of atomic number z (record
// int(z * 1.001) + 92).
std::array<double, 8> zblcof(double z);

// Closes the coefficient file (nothing when it is not open).
void closezbl();

}  // namespace dlg
