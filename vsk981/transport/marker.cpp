// Marker planes: crossing histograms, the marker files and the look-ahead.
#include "vsk981/transport/marker.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "elemfn/elemfn.h"
#include "records/records.h"
#include "vsk981/transport/diag.h"
#include "vsk981/transport/loop.h"

namespace tr {

namespace {

// The %g form keeps small values readable in a refusal: 1e-08 stays 1e-08, where std::to_string
// would show 0.000000.
std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Adds one count; a 2-byte counter holds at most 32767 and stays there.
inline void count(std::int16_t& c) {
  if (c < 32767) ++c;
}

}  // namespace

// Relies on markp values that check_markers accepts: de and dang are divisors, and neither ie nor
// ne is tested against the histogram size here.
void dea2d(double e, double a, double b, int im, int d, std::int32_t& iflag) {
  rs::RunState& st = rs::state();
  const auto& mp = st.markp.markp;
  const double de = mp(im, 2), emax = mp(im, 3), dang = mp(im, 4);
  const double pi = st.pi.pi;
  constexpr double kDeg = 57.29779;  // degrees per radian as the histograms take it

  const double r = std::sqrt(a * a + b * b);
  double ca = a / r, sb = b / r;
  // Rounding can leave a/r just beyond 1, outside the domain of acos.
  if (ca > 1.0) ca = 1.0;
  if (ca < -1.0) ca = -1.0;
  if (sb > 1.0) sb = 1.0;
  if (sb < -1.0) sb = -1.0;

  double ec = e;
  if (!(e >= 0.0)) {
    rec::write(rec::kStdout, "(5X,'EO',E10.3)", e);
    ec = 0.0;
  }
  if (ec >= emax) ec = 0.999 * emax;
  // Bin 2 starts at energy 0. With de = 100 and emax = 1000, 250 eV goes to bin 4 and the capped
  // 999 eV to bin 11, which leaves ne = 12 for the sums over energy.
  const int ie = static_cast<int>(ec / de + 2.0);
  const int ne = static_cast<int>(emax / de + 2.0);
  iflag = 0;

  // The angle of (a, b) from the depth axis, folded into its quadrant; the
  // sign of the lateral cosine chooses the azimuth half.
  rs::MarkerHist* h;
  double x;
  if (sb < 0.0) {
    // A negative b mirrors the angle into 180..360 degrees. For (a, b) = (0.5, -0.866) acos gives
    // 60 degrees, so phi is 300 and x is 30.
    const double phi = (2.0 * pi - ef::acos(ca)) * kDeg;
    h = &st.storm1.storm1;
    x = ca >= 0.0 ? phi - 270.0 : phi - 180.0;
  } else {
    const double phi = ef::acos(ca) * kDeg;
    h = &st.stormc.stormc;
    x = ca >= 0.0 ? phi : phi - 90.0;
  }
  // The limit is tested before the conversion, since a tiny dang can make q too large for an int.
  // Bin 21 takes everything beyond it, so column 22 stays free for the sums over angle.
  const double q = x / dang + 2.0;
  const int ia = q < 21.0 ? static_cast<int>(q) : 21;

  count((*h)(im, ie, ia, d));
  count((*h)(im, ie, rs::kAngleBins, d));
  count((*h)(im, ne, ia, d));
}

// Works in reduced units: 2*sqrt(eps)/kl is the path under electronic stopping kl*sqrt(eps) alone,
// the next two factors shorten it, and the division by k0 turns it into Angstrom. e must be above
// 0, because mu divides by eps.
double patl91(double z1, double m1, double z2, double m2, double e, double dens) {
  const double pi = rs::state().pi.pi;
  const double A = m1 / m2;
  const double as = 0.4685 / (ef::pow(z1, 0.23) + ef::pow(z2, 0.23));
  const double k0 = 4.0 * pi * as * as * dens * A / ((1.0 + A) * (1.0 + A));
  const double kl = ef::pow(z1, 0.667) * std::sqrt(z2) * ef::pow(1.0 + 1.0 / A, 1.5) /
                    (12.6 * ef::pow(ef::pow(z1, 0.667) + ef::pow(z2, 0.667), 0.75) * std::sqrt(m2));
  const double eps = as * e / (14.41 * z1 * z2 * (1.0 + A));
  const double B = (1.0 + 1.0 / A) / kl;
  const double mu = std::sqrt(2.0 * B / (2.7 * pi * eps));
  return (2.0 * std::sqrt(eps) / kl) * (1.0 - 1.2 * mu * ef::exp(-mu)) / (1.0 + B / (2.7 * eps + 0.6)) / k0;
}

// Needs plane depths in ascending order. With planes at 100 and 300, x = 50 gives 1, 100 gives 2
// and 300 gives 1 again.
int slab_index(double x) {
  const rs::RunState& st = rs::state();
  const auto& mp = st.markp.markp;
  int s = 1;
  for (int m = 1; m <= st.markp.nmark - 1; ++m)
    if (mp(m, 1) <= x && x < mp(m + 1, 1)) s = m + 1;
  return s;
}

// The histogram takes the energy e passed in, the record takes ion.E, so the two can differ for
// one crossing.
void book_crossing(const IonState& ion, int im, int d, double e, double a, double b) {
  rs::RunState& st = rs::state();
  dea2d(e, a, b, im, d, st.markp.imkf);
  if (st.optc.imark != 2) return;
  static const rec::Layout& kCrossing = rec::layout("(7F17.8,1X)");
  const double alat = st.latt.alat;
  std::int32_t& n = loop().mark.IRECLL(im);
  rec::write_direct(kMarkerUnit + im, n, kCrossing, ion.E, ion.XP(1) / alat, ion.XP(2) / alat,
                    ion.XP(3) / alat, ion.COSD(1), ion.COSD(2), ion.COSD(3));
  n += 1;
}

void crossing_test(const IonState& ion, double xdold, double ci, double cy, double ef) {
  MarkerRun& mk = loop().mark;
  const int sold = mk.slab;
  const int snew = slab_index(ion.XD);
  // Stored before the direction tests, so a change of slab that is only reported does not come up
  // again at the next step.
  mk.slab = snew;
  if (snew == sold) return;
  if (ci <= 0.0) {
    // Outward: the plane above the new slab.
    if (xdold >= ion.XD) {
      // Index 1 beyond the last plane still names the right marker: with two planes, rising from
      // below plane 2 changes slab 1 to 2 and books marker 2.
      book_crossing(ion, snew, 2, ef, ci, cy);
    } else if (diagnostic(Diag::Crossing)) {
      rec::write_free(rec::kStdout, 2, sold, snew, xdold, ion.XD, ci, ion.COSIN);
    }
  } else {
    // Inward: the plane below the old slab.
    if (ion.XD >= xdold) {
      book_crossing(ion, sold, 1, ef, ci, cy);
    } else if (diagnostic(Diag::Crossing)) {
      rec::write_free(rec::kStdout, 1, sold, snew, xdold, ion.XD, ci, ion.COSIN);
    }
  }
}

// Only reads the held slab. With planes at 100 and 300, slab 2 held and XD = 200, R = 50 stops the
// ion, while R = 120 reaches 320 and lets it go on.
bool look_ahead_stops(const IonState& ion, int k) {
  const rs::RunState& st = rs::state();
  const double r = st.projc.fproj * patl91(st.initc.z1(k), st.initc.m1(k), st.targc.z, st.targc.mt, ion.E,
                                           st.targc.arho);
  const int held = loop().mark.slab;
  return slab_index(ion.XD + r) == held && slab_index(ion.XD - r) == held;
}

void check_markers() {
  const rs::RunState& st = rs::state();
  if (st.optc.imark == 0) return;
  const int nmark = st.markp.nmark;
  auto refuse = [](const std::string& what) { rec::fail("run refused: marker planes (imark /= 0): " + what); };
  if (nmark < 0 || nmark > rs::kHistMarkers) {
    refuse("nmark = " + std::to_string(nmark) + "; the histograms hold 0 to " + std::to_string(rs::kHistMarkers) +
           " planes");
  }
  const auto& mp = st.markp.markp;
  for (int m = 1; m <= nmark; ++m) {
    const std::string plane = "plane " + std::to_string(m) + ": ";
    if (!(mp(m, 2) > 0.0)) refuse(plane + "energy bin width de = " + num(mp(m, 2)) + " not above 0");
    if (!(mp(m, 4) > 0.0)) refuse(plane + "angle bin width dang = " + num(mp(m, 4)) + " not above 0");
    // The total bin nE = trunc(emax/de + 2) must be one of the 52 energy bins;
    // every energy counted then falls between bin 1 and nE.
    const double ne = std::trunc(mp(m, 3) / mp(m, 2) + 2.0);
    // Compared as a double, so a huge quotient is refused without an integer conversion. emax/de =
    // 50 gives bin 52 and passes, 51 gives 53 and is refused.
    if (!(ne >= 1.0 && ne <= rs::kEnergyBins)) {
      refuse(plane + "emax/de = " + num(mp(m, 3) / mp(m, 2)) + " gives a total energy bin outside 1 to " +
             std::to_string(rs::kEnergyBins));
    }
  }
}

void open_marker_files() {
  rs::RunState& st = rs::state();
  MarkerRun& mk = loop().mark;
  const double alat = st.latt.alat;
  for (int i = 1; i <= st.markp.nmark; ++i) {
    const int u = kMarkerUnit + i;
    rec::open_direct(u, st.markf.markf(i).trimmed(), rec::Status::New, kMarkerRecl);
    const double depth = st.markp.markp(i, 1) / alat;
    rec::write_direct(u, 1, "(I5,E11.4)", i, depth);
    rec::write_direct(u, 2, "(I5,E11.4)", i, depth);
    // Records 1 and 2 are the header, so crossings start at record 3.
    mk.IRECLL(i) = 3;
  }
}

void close_marker_files() {
  const rs::RunState& st = rs::state();
  const MarkerRun& mk = loop().mark;
  for (int i = 1; i <= st.markp.nmark; ++i) {
    const int u = kMarkerUnit + i;
    // Seven crossings move the counter from 3 to 10, and 10 - 3 = 7 replaces the placeholder in
    // record 2.
    rec::write_direct(u, 2, "(I5)", mk.IRECLL(i) - 3);
    rec::close(u);
  }
}

}  // namespace tr
