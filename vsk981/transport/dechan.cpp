/*
 * Splits weighted ion histories by the flag IDECH: channel_test sets it at the first position
 * outside the region and books the exit, so count_channeled_stop later adds only ions still at 0.
 */
#include "vsk981/transport/dechan.h"

#include <cmath>

#include "runstate/runstate.h"
#include "vsk981/transport/crystal.h"

namespace tr {

namespace {
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSqrt1by2 = 0.7071067811865476;
constexpr double kSqrt9by2 = 2.121320343559643;  // 3/sqrt(2)
constexpr double kSqrt3 = 1.7320508075688772;
}  // namespace

bool in_channel(double y, double z, int cls, int i110, int inn, double alat) {
  const double a = alat;
  const double n = inn;
  switch (cls) {
    case 1: {
      const bool strip = z - (n + 1.0) * a <= y && y <= z + n * a;
      if (i110 == 1) return strip;
      // With the strip this closes a tilted square centred on y = a/2, z = a; inn = 0 gives
      // corners (0, a), (a/2, a/2), (a, a), (a/2, 3a/2).
      return strip && (1.0 - n) * a - z <= y && y <= (n + 2.0) * a - z;
    }
    case 2:
      // A hexagon over z = 0 to 1.5a, at full width from a/2 to a.
      return -kSqrt1by2 * a <= y && y <= kSqrt1by2 * a && -kSqrt2 * z <= y && y <= kSqrt2 * z &&
             kSqrt2 * z - kSqrt9by2 * a <= y && y <= kSqrt9by2 * a - kSqrt2 * z;
    case 3:
      return kSqrt3 * z <= y && y <= 0.0 && y >= -kSqrt3 * z - kSqrt2 * a;
    default:
      return true;
  }
}

void channel_test(IonState& ion, int k, int ui, int uj) {
  rs::RunState& st = rs::state();
  if (st.iz.iz <= 9 || ion.IDECH == 1) return;
  if (in_channel(ion.YL, ion.ZL, orientation_class(), st.i110.i110, st.iz.inn, st.latt.alat)) return;
  ion.IDECH = 1;
  const double wa = st.initc.nat(k) * ion.WGHT;
  st.dechan.dechf(ion.ID, k) += wa;
  st.dechan.dechmp(ion.ID, ui, uj) += wa;
}

void count_channeled_stop(const IonState& ion, int k, int ui, int uj) {
  rs::RunState& st = rs::state();
  if (st.iz.iz <= 9 || ion.IDECH != 0) return;
  // Summing in floating point keeps fractional weights: three of 0.5 give 1.5, counter 1.
  double& sum = st.runsum.flichf(ui, uj);
  sum += st.initc.nat(k) * ion.WGHT;
  st.chan.chan(ui, uj, 1) = rs::counter_of(sum);
}

}  // namespace tr
