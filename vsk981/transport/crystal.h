// Crystal mode: the ion moves through the lattice cell by cell. A crystal
// step builds (once per cell visit) the site list of the current cell from
// the built-in site tables of record latt, each atom displaced by a thermal
// vibration, and searches among the sites the first atom ahead of the ion
// that passes within the collision radius. With a partner the ion moves to
// its point of closest approach and collides (scatter.h, elloss.h); without
// one the loop runs the free flight to the next cell face, which uses the
// cell-change pieces at the end of this header.
//
// Cells are cubes of side alat; RLATT is the centre of the current cell in
// units of alat (half-integers). Lattice types 3 and 4 have two sublattices
// that alternate from cell to cell (KTYP); types 1 and 2 have one.
//
// Reads: latt (ltype, alat, siteco, nsite, idef), iz, optc (ipls, iopt),
// ielstr itau, idispl, zlattd, targc (t, arho, elsc), projc (a, f, pcol1..3,
// elvw), geomc tt, surfc (rotm, cosurf), inia/div (check mode), se, and from
// tr::tables() rcut, PVAC, PINT, JCOL; writes tables() XPO, RCOLL, JCOL.
// Random numbers only in build_site_list, in the order given there.
// A static lattice is t > 10000 (zlattd = 0); it has its own tolerances.
#pragma once

#include <cstdint>

#include "vsk981/transport/elloss.h"
#include "vsk981/transport/ion.h"

namespace tr {

// Bound of the loss test of the free-path options 3 and 4. With a local part
// in the loss, the test shortens the starting free path towards the length
// whose loss is E/elvw and ends only through rounding; when the local part
// alone exceeds E/elvw it cannot end at all (the path shrinks towards 0).
// After this many shortenings the test stops and the path reached is used,
// so the collision radius tends to its cap rcut.
inline constexpr int kLossTestMaxPasses = 1000;

// Room of the collision-partner list YLATO. From the 21st close collision on,
// the entries go round the list (entry ((IDIFF - 1) mod 20) + 1), so it keeps
// the last 20 partners; the count IDIFF and its "idiff" line go on.
inline constexpr int kPartnerRoom = 20;

// Reduced free-path function of the free-path options 3 and 4.
double pathfk(double eps, int iopt);

// The cell rule: centre (units of alat) of the cell that contains the
// coordinate x (Angstrom): int(x/alat) + 0.5 for x >= 0, int(x/alat) - 0.5 below.
double cell_centre(double x, double alat);

// Sublattice of the cell with centre rlatt: for lattice types 3 and 4 the
// parity rule (2 when an even number of coordinates reduced into 0..2 are
// 1.5, else 1); 1 for types 1 and 2.
std::int32_t sublattice(const Vec3& rlatt, int ltype);

// Finding the cell again at a crystal step that follows an amorphous step:
// RLATT := the cell of XP, KTYP := its sublattice, KTYPC := 0.
void refind_cell(IonState& ion);

// The collision partner of a crystal step: everything the collision needs.
struct Partner {
  Vec3 YLAT{};     // static position of the partner atom (Angstrom)
  Vec3 YLATT{};    // its thermally displaced position (Angstrom)
  double p = 0.0;  // impact parameter (Angstrom)
  double s = 0.0;  // path to the point of closest approach, the free path L of the collision (Angstrom)
  double eps = 0.0;  // reduced energy f(ai)*E at the start of the step
  ImpactRow row;   // stopping-table row of p (also recorded in tables().JCOL)
};

// The crystal step of species ai up to its partner: sublattice toggle after a
// face crossing, eps, the site counts and their cuts, the collision radius,
// XPO := XP, the site list when the cell is new (ICOLLS = 0), and the partner
// search. Returns true with the partner in hit and XP moved to the point of
// closest approach; false when no site qualifies, XP unchanged: the free
// flight follows. The caller runs refind_cell first when the previous step
// was amorphous.
bool find_partner(IonState& ion, int ai, Partner& hit);

// --- Pieces of the step, callable on their own --------------------------------

// Site counts NLATTS(q) = nsite(KTYP, ltype, q), q = 1..idef, with the cuts of
// the mode number iz for lattice type 4.
void set_site_counts(IonState& ion);

// Collision radius R of the free-path option ipls at reduced energy eps
// (for options 3 and 4 with the loss test and, for type 4, the radius cut of
// the site counts). Any other ipls keeps the previous radius. Stores R in
// tables().RCOLL and returns it.
double collision_radius(IonState& ion, int ai, double eps);

// Site list of the current cell (YLATF, YLATTF for q = 1..idef, m = 1..NLATTS(q)),
// drawing per site: the occupancy number (when idef /= 1), then per coordinate
// the interstitial shift number (class 2) and the Gaussian deviate of the
// thermal displacement (a Box-Muller pair per two deviates through KRAND, R4,
// R5, cosine first); then the displacements kept in the neighbour caches.
void build_site_list(IonState& ion);

// --- After a crystal collision (its step 14 and the end of its post-step) ---

// Partner list: unless lpath <= 0.05*alat and psi <= 0.01*pi, IDIFF := 0 (in
// the straight-line check mode with its "*****" line and its count line
// first); then the partner ylat (static position) is entered and becomes
// YLATOO; from 20 entries on the line (5X,'idiff',I5). lpath is the path
// after the time-integral correction, psi the laboratory angle.
void partner_list(IonState& ion, const Vec3& ylat, double lpath, double psi);

// Time-integral shift (only when itau /= 0): XP := XP - tau*cosd_old, with
// cosd_old the direction before the collision. Inside the cell ICHANG := 0;
// otherwise the ion has changed cell: RLATTO := RLATT, RLATT := the cell of
// XP, KTYPS := its sublattice, ICHANG := 1. KTYP and the site list stay
// those of the old cell until the end of the collision (a face reached in
// this step sets the cell back, surface.h).
void time_integral_shift(IonState& ion, double tau, const Vec3& cosd_old);

// End of the post-step of a crystal collision: ICOLLS := ICOLLS + 1,
// KTYPC := 0, a free-form line (ICOLLS, lpath, psi, ylat) when ICOLLS > 30,
// and, when the shift changed the cell (itau /= 0, ICHANG /= 0), ICOLLS := 0
// and KTYP := KTYPS: the next step builds the new cell's site list on that
// cell's sublattice.
void end_collision(IonState& ion, const Vec3& ylat, double lpath, double psi);

// --- For the free flight ------------------------------------------------------

// Partner list after a free flight of length dmin (its check lines of the
// straight-line check mode, the "+++++" line first, then the emptying of the
// list unless dmin <= 0.05*alat and psi <= 0.01*pi, psi the laboratory angle
// of the last collision). Runs after the flight's stop tests.
void flight_partner_list(IonState& ion, double dmin, double psi);

// Cell change: ICOLLS := 0 and the neighbour caches move down for both site
// classes (cache 3 := cache 2, cache 2 := cache 1, cache 1 := the site list).
void cell_change(IonState& ion);

// Orientation class of the surface: h + k + l of cosurf (1 (100), 2 (110), 3 (111)).
int orientation_class();

// The straight-line check mode: iz = 12, no tilt, rotation, divergence or tilt
// correction, and a static lattice.
bool straight_line_check();

}  // namespace tr
