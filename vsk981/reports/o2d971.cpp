// The two-dimensional maps: normalisation in place, the row scan that sets
// the scales and the printed depth, the maps in per mille of their scales and
// their lateral moments.
#include "vsk981/reports/o2d971.h"

#include <array>
#include <cmath>

#include "records/records.h"
#include "vsk981/reports/intpart.h"
#include "vsk981/reports/o1d971.h"

namespace rp {

const rs::Map2d& print_map(int m) {
  const auto& s = rs::state();
  switch (m) {
    case 0:
      return s.stor22.par2d;
    case 1:
      return s.stor21.ele2d;
    case 2:
      return s.stor21.nuc2d;
    case 3:
      return s.stor21.vac2d;
    default:
      return s.stor22.rec2d;
  }
}

namespace {

constexpr int kPrintCols = 31;
constexpr int kMiddle = 16;  // print column of lateral -1 and 0

// Divides rows 1..400, lateral columns -31..30 of the map by d.
void divide(rs::Map2d& x, double d) {
  for (int l = -31; l <= 30; ++l)
    for (int i = 1; i <= rs::kDepthBins; ++i) x(i, l) /= d;
}

struct Normalised {
  bool print = true;   // false: inorm 1 to 3 found nothing to normalise by
  double fnorm = 1.0;  // the factor the maps were divided by (1: not normalised)
};

// The normalisation of the maps by inorm. Under inorm 1 the maps are per
// implanted ion, under 2 per history; under 3 the particle map is per
// history (like the range profile) and the other four per implanted ion.
// A normalisation count of 0 leaves the maps as they are and prints none of
// them (a negative one normalises). Any other inorm prints the maps as
// accumulated, as the depth table does.
Normalised normalise_maps() {
  auto& s = rs::state();
  const int inorm = s.optc.inorm;
  if (inorm < 1 || inorm > 3) return {};
  const double e = cnorm();  // nh - ntrans - (sum of nback) div W, or nh under 2
  if (e == 0.0) return {.print = false};
  const double cw = s.cwidth.cw, cwh = s.cwidth.cwh;
  const double fnorm = e * cwh * cw;
  divide(s.stor21.ele2d, fnorm);
  divide(s.stor21.nuc2d, fnorm);
  divide(s.stor21.vac2d, fnorm);
  divide(s.stor22.rec2d, fnorm);
  const double nat1 = s.initc.nat(1);
  if (inorm == 3)
    divide(s.stor22.par2d, nat1 * s.initc.nh * cwh * cw);
  else
    divide(s.stor22.par2d, fnorm * nat1);
  return {.fnorm = fnorm};
}

struct MapPrint {
  const char* heading;
  double (MapScan::*scale)() const;
};

constexpr MapPrint kPrints[kMaps] = {
    {"(/,/,' NORMALIZED TWO DIMENSIONAL PARTICLE DISTRIBUTION',/,"
     "' NORMALIZED WITH RESPECT TO THE MAXIMUM VALUE = ',E14.3,/,4X,31I4)",
     &MapScan::particle_scale},
    {"(/,/,' NORMALIZED TWO DIMENSIONAL EL. ENERGY DEPOSITION',/,"
     "' NORMALIZED WITH RESPECT TO THE MAXIMUM VALUE = ',E14.3,/,4X,31I4)",
     &MapScan::energy_scale},
    {"(/,/,' NORMALIZED TWO DIMENSIONAL NUCL. ENERGY DEPOSITION',/,"
     "' NORMALIZED WITH RESPECT TO THE MAXIMUM VALUE = ',E14.3,/,4X,31I4)",
     &MapScan::energy_scale},
    {"(/,/,' NORMALIZED TWO DIMENSIONAL VACANCIES DISTRIBUTION',/,"
     "' NORMALIZED WITH RESPECT TO THE MAXIMUM VALUE = ',E14.3,/,4X,31I4)",
     &MapScan::damage_scale},
    {"(/,/,' NORMALIZED TWO DIMENSIONAL RECOIL DISTRIBUTION',/,"
     "' NORMALIZED WITH RESPECT TO THE MAXIMUM VALUE = ',E14.3,/,4X,31I4)",
     &MapScan::damage_scale},
};

}  // namespace

MapScan scan_maps(int idam, double fnorm) {
  MapScan scan;
  scan.nmrow = rs::kDepthBins;  // when the scan reaches row 400
  for (int d = 1; d <= rs::kDepthBins; ++d) {
    double content = 0.0;
    for (int m = 0; m < kMaps; ++m) {
      const rs::Map2d& x = print_map(m);
      for (int j = 1; j <= kPrintCols; ++j) {
        if (j == kMiddle) continue;
        const double p = pair_cell(x, d, j);
        if (p > scan.max[m]) scan.max[m] = p;
      }
      for (int l = -31; l <= -2; ++l) content += x(d, l);
      for (int l = 1; l <= 30; ++l) content += x(d, l);
    }
    if (idam != 0 && fnorm * content < 1e-7) {
      scan.nmrow = d + 1 < rs::kDepthBins ? d + 1 : rs::kDepthBins;
      break;
    }
    if (idam == 0 && d == 50) {
      scan.nmrow = 51;
      break;
    }
  }
  return scan;
}

void l2d971(double tp, double te, double tn, double tv, double tr, int idam, double fnorm) {
  const auto& s = rs::state();
  const int u = s.inout.iuout;
  const double cw = s.cwidth.cw, cwh = s.cwidth.cwh;
  const double cwsc = s.cwidth.cwsc, cwhsc = s.cwidth.cwhsc;
  const MapScan scan = scan_maps(idam, fnorm);

  // Column labels: the lateral position of the boundary between the two
  // columns of each pair, in units of cwhsc.
  std::array<int, kPrintCols> labels{};
  for (int j = 1; j <= kPrintCols; ++j) labels[j - 1] = int_part((2 * j - 32) * cwh / cwhsc);

  const double totals[kMaps] = {tp, te, tn, tv, tr};
  const rec::Layout& row = rec::layout("(1X,I3,31I4)");
  std::array<int, kPrintCols> cells{};
  for (int m = 0; m < kMaps; ++m) {
    const rs::Map2d& x = print_map(m);
    const double scale = (scan.*kPrints[m].scale)();
    rec::write(u, kPrints[m].heading, scale, labels);
    if (scale != 0.0) {
      for (int d = 1; d <= scan.nmrow; ++d) {
        for (int j = 1; j <= kPrintCols; ++j)
          cells[j - 1] = j == kMiddle ? 0 : int_part(pair_cell(x, d, j) / scale);
        rec::write(u, row, int_part(d * cw / cwsc), cells);
      }
      ltp971(cwh, totals[m], x);
    }
    if (m == 0 && idam == 0) return;  // without damage quantities only the particle map
  }
}

LateralMoments lateral_moments(double cwh, double tot, const rs::Map2d& x) {
  LateralMoments lm;
  if (tot == 0.0) return lm;
  double s2 = 0.0, s4 = 0.0;
  for (int d = 1; d <= rs::kDepthBins; ++d) {
    for (int p = 1; p <= 30; ++p) {
      const double w = x(d, p) * cwh / tot;
      const double y2 = (p * cwh) * (p * cwh);
      s2 += w * y2;
      s4 += w * y2 * y2;
    }
  }
  if (s2 <= 0.0) return lm;
  lm.printed = true;
  lm.sd = std::sqrt(s2);
  lm.kurt = s4 / (s2 * s2);
  return lm;
}

void ltp971(double cwh, double tot, const rs::Map2d& x) {
  const LateralMoments lm = lateral_moments(cwh, tot, x);
  if (!lm.printed) return;
  rec::write(rs::state().inout.iuout,
             "(/,5X,'LATERAL STANDARD DEVIATION = ',E10.3,5X,'KURTOSIS = ',E10.3)", lm.sd,
             lm.kurt);
}

void o2d971(int k) {
  (void)k;  // the maps hold all species; they are printed once, for species 1
  auto& s = rs::state();
  const Normalised n = normalise_maps();
  if (n.print) {
    const auto& t = s.total;
    rec::write(s.inout.iuout, "(/,/,2X,'RESULTS ------ X-Y PLANE',/,/)");
    l2d971(t.totp, t.tote, t.totn, t.totv, t.totr, s.optc.idam, n.fnorm);
  }
  if (s.iz.iz > 9) channeling_tables();
}

}  // namespace rp
