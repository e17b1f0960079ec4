// The run input file reader in981: reads the run input file named by the
// control line (inout's iuinp and finp) into the run-state records, derives
// the species energies, the boron/phosphorus/arsenic parameters, the site
// classes of the neighbour search, the substrate's layer position and the
// splitting set-up, seeds the generator of a new run, and then reads the
// optional incident-point and predamage files.
#pragma once

namespace vsk {

// The whole stage, between its console lines "start in981" and "end in981".
void in981();

// Empirical free-path factor am(k,3) and variance of the free-path addition
// am(k,4) in amorphous mode for a boron, phosphorus or arsenic species k,
// from z1(k) and e0(k); other species keep their entries.
void amset(int k);

// Splitting set-up (split: nsplmx, vz1, vz2, ninit, inf) from split1, the
// histories per dose step and the damage model.
void splset();

// Incident points: nh start points from finip on unit 14, in Angstrom.
void inipnt();

// Predamage profile: pvac0 from fpred on unit 15, up to its end or 400 intervals.
void inpred();

}  // namespace vsk
