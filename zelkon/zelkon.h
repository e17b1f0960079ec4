// The profile converter: reads one 1-D profile file of the simulator, takes
// one of its columns, scales it for a dose (and, for the damage probability,
// by the substrate's atomic density), puts a floor under empty intervals and
// writes the result against depth, two lines per depth interval.
#pragma once

#include "records/records.h"
#include "runstate/index.h"

namespace zk {

inline constexpr int kMaxRows = 400;  // depth intervals of a profile file
inline constexpr int kUnitIn = 10;    // the 1-D profile file
inline constexpr int kUnitOut = 11;   // the converted profile file

// Header of the 1-D profile file.
struct Par1x {
  double cw = 0.0;  // depth interval width, Angstrom
  int nrow = 0;     // number of depth intervals
  int idam = 0;     // damage switch of the run: 0 one value per interval, otherwise seven
};

// The profile as read.
struct Stor1x {
  // col(i, j), interval i: 1 stopped ions, 2 nuclear and 3 electronic energy
  // deposition, 4 vacancies, 5 recoils, 6 and 7 the momentum columns; 8 unused.
  rs::Arr2<double, 1, kMaxRows, 1, 8> col;
  // Smallest non-zero value of columns 1 to 5, 0 for a column without one;
  // entry 6 is never set.
  rs::Arr<double, 1, 6> colmin;
};

struct State {
  Par1x par1x;
  Stor1x stor1x;
  rs::Arr<double, 1, kMaxRows> field;  // converted value of each interval
};

State& state();
void reset();  // a fresh, zeroed state (for tests)

// The scaled dose of a conversion.
struct Dose {
  double d = 0.0;    // ions per cm^2 times 1e8 (the profile values are per Angstrom)
  double dn = 0.0;   // d x (1 - backscattering yield): the part that stays in the target
  double rho = 0.0;  // atomic density, atoms per cm^3 (option 5 only)
};

// Reads the profile file fr1d on unit 10 into par1x and stor1x.
void read1z(const rec::Text<14>& fr1d);
// Converts the column of option iopt into field and writes fw1d on unit 11.
void writ1z(const rec::Text<14>& fw1d, int iopt, const Dose& dose);
// The whole program: the dialog, read1z and writ1z.
void zelkon();

}  // namespace zk
