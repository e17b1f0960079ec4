// Damage accumulation: the vacancies that the earlier histories of a run
// have left are turned, before every new primary trajectory, into the
// probability PVAC(i) that a lattice site of depth interval i is vacant (and
// PINT(i) = PVAC(i) that an interstitial position is occupied), scaled to
// the fluence implanted so far and shaped by the damage model ipvacl. Later
// ions meet vacant and occupied sites in crystal mode, or move in amorphous
// mode through intervals that the model declares amorphous. The averaged
// damage profile storc1 follows the run at the progress lines; at the end it
// replaces the vacancy and recoil columns of the depth histograms.
//
// Site classes: the models 4 to 6 search lattice sites only during a
// trajectory (idef = 1 from its start) and both classes between trajectories
// (idef = 2), so that the update between trajectories runs and the damage
// reaches the ions through amorphous mode alone. Every other model keeps
// both classes: the ions meet vacant sites and occupied interstitials.
#pragma once

namespace tr {

// Refuses a damage-accumulation run (ipvacl >= 0) whose dose or histories
// per dose step are not positive: the fluence of an ion, 1e-16 dose/ndose,
// would be zero, infinite or negative, and the end-of-run profile divides by
// the fluence. Throws rec::Error naming the values.
void refuse_damage_input();

// Atomic density at the depth i*cw, the upper edge of depth interval i
// (atoms/Angstrom^3): that of the amorphous layer position holding that
// depth, else the substrate's arho.
double damage_density(int i);

// The damage probability of one interval by the model ipvacl, from the
// probability computed from the vacancies (raw), the model factor pvacl,
// the critical value pvacl1 and the predamage probability pvac0.
double damage_model(int ipvacl, double raw, double pvacl, double pvacl1, double pvac0);

// Set-up, after the rerun file and old(1): with damage accumulation on
// (idef /= 1) the fluence of one whole ion ddose = 1e-16 dose/ndose and the
// number of histories nh := ndose*nhh + old(1); otherwise ddose = 0.
void damage_setup();

// Start of a new primary trajectory of species k with start weight wght,
// the weighted history counter standing at `before` (before this primary's
// own increment), when idef /= 1: PVAC and PINT of every interval from the
// vacancies and the fluence of this run (0 until more than one whole ion is
// done), the amorphised-substrate flag of the doubling rule, then the
// fluence step nat(k)/natom * ddose * wght.
void damage_update(int k, double before, double wght);

// Mode choice below the amorphous layers: true when the damage model puts
// the step of depth interval iw into amorphous mode (layer position 1).
// Models 4 to 6 draw one random number at every such step.
bool damaged_amorphous(int iw);

// End of a trajectory, after the progress lines: the models above 3 return
// to both site classes (idef := 2; only 4 to 6 ever leave them).
void damage_trajectory_end();

// Update of the averaged damage profile storc1 (progress lines, end of the
// run): the models above 3 first return to idef = 2; nothing happens while
// idef = 1. storc1 = (PVAC*N, PINT*N), averaged with the run-start values
// IVACC0, IRECC0 by the histories of this run and of the earlier runs.
void damage_profile();

// End-of-run replacement, when idef /= 1 (after the rerun file): storc
// columns 1 and 6 become the damage profile in atoms per interval for X ions,
// storc1/fluence * cw * X, X = nh, less the transmitted and backscattered
// ions with inorm = 1.
void damage_replace();

}  // namespace tr
