// The ion-history loop pro981: the run's set-up, the loop over trajectories
// with their steps, and the end of the run. The loop keeps beside the ion
// state what belongs to the run or to the current trajectory but is not
// saved with a split copy: the species, the history and weight counters,
// the split-copy stack, the values shared by the species of one molecule,
// the empirical free path, and a few quantities of the current step.
// One global instance, tr::loop(); tr::reset_loop() makes it fresh.
#pragma once

#include <cstdint>

#include "runstate/index.h"
#include "vsk981/transport/diag.h"
#include "vsk981/transport/ion.h"
#include "vsk981/transport/marker.h"
#include "vsk981/transport/trajfile.h"

namespace tr {

inline constexpr int kTopLevel = 40;  // split-copy stack levels 0..40 (0: a primary, never a copy)

// How a stage of a step leaves the trajectory.
enum class Fate {
  Go,    // the trajectory goes on with its next step
  Stop,  // the ion stops where it is: the stop bookkeeping follows
  Left,  // the ion has left the target (backscattered or transmitted): nothing more is booked
};

struct Loop {
  IonState ion{};  // the trajectory being followed

  // --- The run ----------------------------------------------------------------
  std::int32_t ai = 0;       // species of the current trajectory (nspec before the first primary)
  std::int32_t natom = 0;    // atoms of one ion, nat(1) + ... + nat(nspec)
  double hist = 0.0;         // weighted history counter: + WGHT*nat(ai)/natom per primary
  std::int64_t hist_halves = 0;  // the same counter exactly, in halves of an ion's atoms: + 2*WGHT*nat(ai)
  std::int32_t nhdone = 0;   // its integer part, the number of histories done
  std::int32_t lastpct = 0;  // the last per-cent value of the progress lines
  std::int32_t npts = 0;     // incident points read (nh at the set-up, at most 2500)
  double fluence = 0.0;      // ion fluence of this run, ions/Angstrom^2 (damage accumulation)
  double ddose = 0.0;        // fluence of one whole ion, ions/Angstrom^2 (damage accumulation)
  // Damage profiles as the run started (after the rerun file): storc column 1
  // (atoms) and the two halves of storc1 (atoms/Angstrom^3).
  rs::Arr<double, 1, 400> IVAC0{}, IVACC0{}, IRECC0{};

  // --- Splitting ------------------------------------------------------------------
  std::int32_t level = 0;                   // a: stack level of the running trajectory
  rs::Arr<std::int32_t, 0, kTopLevel> NNSPLD{};  // per level: 1 copy pending, twin unsplit; 0 pending, twin split
  rs::Arr<IonState, 0, kTopLevel> stack{};  // the split copies, whole ion states
  double ref = 0.0;                         // reference factor r = INTENS(0, ai)/WGHT of the primary
  std::int32_t nramp = 0;                   // primaries started while the weight ramp runs
  bool ramp_done = false;                   // the weight ramp has ended for the run
  bool amorphised = false;                  // a substrate interval has reached PVAC >= 1 (doubling rule)
  std::int32_t lastbook = -1;               // depth interval booked last (-1: none yet)
  rs::Arr2<double, 0, 400, 1, 3> INTENS{};  // (0, k) reference sums; (i, k) weights arriving in interval i
  rs::Arr<std::int32_t, 0, 400> IHOLD{};    // the history last counted in n2(i)

  // --- Shared by the species of one molecule -------------------------------------
  double uA = 0.0, uB = 0.0;  // the two uniform numbers of the beam divergence
  double ys = 0.0, zs = 0.0;  // lateral start point (Angstrom, target frame)
  std::int32_t ui = 1, uj = 1;  // entrance cell of the trajectory (-6..6 each; iz > 9)

  // --- Marker planes and the trajectory file ---------------------------------------
  MarkerRun mark{};
  TrajRun traj{};

  // --- Empirical free path of boron, phosphorus and arsenic (amorphous mode) -----
  double LB = 0.0;   // free path of the trajectory (Angstrom; 0 for other species)
  double PB = 0.0;   // its impact-parameter limit LB/sqrt(pi) (Angstrom)
  double eu1 = 0.0, eu2 = 0.0;  // the uniform pair of the last Box-Muller draw of the free path

  // --- The current step -------------------------------------------------------------
  double XDO = 0.0, YLO = 0.0, ZLO = 0.0;  // position (target frame) before the latest position update
  double XDs = 0.0, YLs = 0.0, PLs = 0.0;  // depth, lateral coordinate and path at the head of the step
  double Eback = 0.0;    // energy before the subtraction that may exhaust it (a taken-back step returns to it)
  std::int32_t lay = 1;  // layer position of the last amorphous step (its damage-energy constants)
  std::int32_t jlat = 1; // lateral interval of the event (with iprint /= 0)
  double Tlast = 0.0;    // energy transfer of the last collision (eV)
  double Qlast = 0.0;    // electronic loss of the last step (eV)
  double psil = 0.0;     // laboratory angle of the last collision, either mode (radians)
  double s2hc = 0.0, psic = 0.0, gc = 0.0;  // sin^2(theta/2), angle and inelasticity of the last crystal collision

  // --- Diagnostic lines of the run, by kind (diag.h) ------------------------------------
  DiagCounts diag{};
};

namespace detail {
extern Loop g_loop;
}
inline Loop& loop() { return detail::g_loop; }
void reset_loop();

// The whole trajectory simulation: set-up, every ion history with its split
// copies, the end of the run (the new rerun state into its temporary file,
// which put_rerun_in_place of rerun.h puts in place). Called once by the
// main program, after the stopping table.
void pro981();

// --- Set-up pieces, callable on their own -----------------------------------------

// Debye function D(x) = (1/x^2) * integral of t/(e^t - 1) from 0 to x, by its
// series (terms while not below 1e-10, at most 500); D(0) = 1.
double debye(double x);

// The set-up of the run constants, steps 2 to 11 of pro981 in their order:
// natom, the layer compositions turned into fractions and the per-layer
// constants, the layer depths and gb, the substrate density, the per-species
// collision constants, the damage-energy constants, rcut, the thermal
// displacement, the energy steps, the surface normal, rotm and the
// entrance-cell masks.
void setup_constants();

// The rotation rotm of orientation class cls (1 (100), 2 (110), 3 (111));
// another class leaves rotm as it is.
void set_rotm(int cls);

// The entrance-cell masks of orientation class cls: -1 in chan(., ., 1),
// chan(., ., 2) and dechmk of the cells outside the symmetry region.
void set_masks(int cls);

// Progress lines at the end of a trajectory: one line (p, nhdone) for each of
// the nprog evenly spaced per-cent thresholds passed since the last line,
// each followed by the update of the averaged damage profile unless the
// last per-cent value is still 0.
void progress();

// The loop over trajectories: from the first primary to the end test of the
// run (set-up and end of the run not included).
void run_histories();

}  // namespace tr
