// Electronic energy loss of the ion in the crystal, from the stopping table
// (record se): a non-local part along the path (se(I, k), eV A^2, times the
// path and the atomic density) and a local part per collision that depends
// on the impact parameter (seloc110 for ions near a <110> axis, seloc for all
// others, eV); the weight elsc splits them. No interpolation in energy; the
// local part is interpolated logarithmically in the impact parameter.
//
// Reads: targc (elsc, arho, cex, z), latt alat, optc iopt1, iz iz (13: no
// electronic loss in crystal mode), projc a, initc z1, and from tr::tables()
// DE0, rcut40 and the normalised <110> vectors ED0.
//
// Where the local table holds 0 in one of the two rows of an interpolation
// (a stopping model without a local part, or the Firsov profile beyond its
// range), the logarithm is undefined: the value is then interpolated
// linearly between the two rows, so a table of zeros gives a loss of 0 and
// a single zero row is approached continuously.
#pragma once

#include <cstdint>

#include "runstate/index.h"
#include "runstate/runstate.h"
#include "vsk981/transport/ion.h"

namespace tr {

using Vec3 = rs::Arr<double, 1, 3>;
using LocalTable = decltype(rs::Se::seloc);             // (energy row, impact row, species)
using AxisTable = rs::Arr2<double, 1, 3, 1, 12>;        // the 12 unit vectors along <110>

// Energy row of the stopping table: min(int(e/de0 + 1), 1000), the first
// table energy above e (an energy on a table energy takes the next row).
std::int32_t energy_row(double e, double de0);

// Impact-parameter row: the real row x = p/(rcut/40) + 1 and J = min(int(x), 41).
struct ImpactRow {
  double x = 1.0;
  std::int32_t J = 1;
};
ImpactRow impact_row(double p);

// The same row for the impact parameter of a collision, recorded in
// tables().JCOL as the row of the last collision (the loss test of the
// collision radius of the next crystal step reads it). Crystal collisions get
// it from find_partner; amorphous collisions that take their loss from the
// stopping table call it themselves.
ImpactRow collision_row(double p);

// Local loss of species k at energy row ie from table t: row 41 as it stands,
// otherwise exp(ln t(J) + (x - J)*(ln t(J+1) - ln t(J))) (see above for rows
// that hold 0).
double local_loss(const LocalTable& t, std::int32_t ie, const ImpactRow& row, int k);

// The logarithms of the two local tables (se.seloc and se.seloc110), taken
// once after the stopping table is built, so that local_loss of those tables
// needs only the exponential. drop_loss_logs forgets them (a fresh set of
// tables); local_loss of any other table takes its logarithms as it goes.
void make_loss_logs();
void drop_loss_logs();

// <110>-axis test: lim (squared limit angle) is capped at 0.24, also in the
// caller's variable; n = the number of axis vectors e_i with
// max(0, 1 - (e_i.d)^4) <= lim; the result is 2 when n = 2 (d near one axis,
// held with both signs), otherwise 1.
std::int32_t isedir(const Vec3& d, const AxisTable& e, double& lim);

// Loss Q (eV) of a crystal collision of species ai at energy ion.E, energy
// row ion.IE and direction ion.COSD (before the collision):
// Q = lpath*arho*se(IE, ai)*elsc + (1 - elsc)*S_loc, with lpath the path after
// the time-integral correction and S_loc from seloc110 or seloc by the axis
// test (0 for the models iopt1 = 1, 2); 0 with iz = 13.
double collision_loss(const IonState& ion, int ai, double lpath, const ImpactRow& row);

// Loss of a free flight of length d: when elsc /= 0, Q = d*arho*elsc*se(IE, ai)
// (0 with iz = 13) and E := E - Q; when E is still above 0, IE := the energy
// row of E. Returns Q (0 when elsc = 0: neither E nor IE changes). The caller
// ends the trajectory when E <= 0.
double flight_loss(IonState& ion, int ai, double d);

}  // namespace tr
