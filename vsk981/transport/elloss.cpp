#include "vsk981/transport/elloss.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vsk981/transport/tables.h"

namespace tr {

namespace {
constexpr double kSqrt2 = 1.4142135623730951;
}

std::int32_t energy_row(double e, double de0) {
  // Limited before the conversion, so that any energy maps into 1..1000.
  const double v = e / de0 + 1.0;
  if (!(v < 1000.0)) return 1000;
  if (v < 1.0) return 1;
  return static_cast<std::int32_t>(v);
}

ImpactRow impact_row(double p) {
  ImpactRow row;
  row.x = p / tables().rcut40 + 1.0;
  // Limited before the conversion: any impact parameter maps into 1..41.
  row.J = row.x < 41.0 ? (row.x >= 1.0 ? static_cast<std::int32_t>(row.x) : 1) : 41;
  return row;
}

ImpactRow collision_row(double p) {
  const ImpactRow row = impact_row(p);
  tables().JCOL = row.J;
  return row;
}

namespace {

// The logarithms of a local table, the impact rows running fastest so that
// the two rows of an interpolation lie side by side; -inf where the table
// holds no positive value (no logarithm: the linear form serves there).
using LogTable = rs::Arr3<double, 1, rs::kTableImpact, 1, rs::kTableEnergies, 1, rs::kMaxSpecies>;

struct LossLogs {
  const LocalTable* src[2] = {nullptr, nullptr};
  int nspec = 0;  // species whose logarithms are taken
  LogTable log[2];
};
LossLogs g_logs;

}  // namespace

void make_loss_logs() {
  const rs::Se& se = rs::state().se;
  const LocalTable* src[2] = {&se.seloc, &se.seloc110};
  const int nspec = std::clamp(rs::state().initc.nspec, 0, rs::kMaxSpecies);
  for (int i = 0; i < 2; ++i) {
    const LocalTable& t = *src[i];
    LogTable& lg = g_logs.log[i];
    for (int k = 1; k <= nspec; ++k)
      for (int ie = 1; ie <= rs::kTableEnergies; ++ie)
        for (int j = 1; j <= rs::kTableImpact; ++j) {
          const double a = t(ie, j, k);
          lg(j, ie, k) = a > 0.0 ? std::log(a) : -std::numeric_limits<double>::infinity();
        }
    g_logs.src[i] = src[i];
  }
  g_logs.nspec = nspec;
}

void drop_loss_logs() { g_logs.src[0] = g_logs.src[1] = nullptr; }

double local_loss(const LocalTable& t, std::int32_t ie, const ImpactRow& row, int k) {
  const int j = row.J;
  if (j >= 41) return t(ie, 41, k);
  const double w = row.x - j;
  const LogTable* lg = k > g_logs.nspec      ? nullptr
                       : &t == g_logs.src[0] ? &g_logs.log[0]
                       : &t == g_logs.src[1] ? &g_logs.log[1]
                                             : nullptr;
  if (lg != nullptr) {
    const double llo = (*lg)(j, ie, k), lhi = (*lg)(j + 1, ie, k);
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    if (llo > kNone && lhi > kNone) return std::exp(llo + w * (lhi - llo));
  }
  const double lo = t(ie, j, k), hi = t(ie, j + 1, k);
  if (lg == nullptr && lo > 0.0 && hi > 0.0) return std::exp(std::log(lo) + w * (std::log(hi) - std::log(lo)));
  // A row without local loss: no logarithm; linear between the two rows.
  return lo + w * (hi - lo);
}

std::int32_t isedir(const Vec3& d, const AxisTable& e, double& lim) {
  if (lim >= 0.24) lim = 0.24;
  int n = 0;
  for (int i = 1; i <= 12; ++i) {
    const double c = e(1, i) * d(1) + e(2, i) * d(2) + e(3, i) * d(3);
    const double c2 = c * c;
    double v = 1.0 - c2 * c2;
    if (v < 0.0) v = 0.0;
    if (v <= lim) ++n;
  }
  return n == 2 ? 2 : 1;
}

double collision_loss(const IonState& ion, int ai, double lpath, const ImpactRow& row) {
  const rs::RunState& st = rs::state();
  if (st.iz.iz == 13) return 0.0;
  const rs::Targc& tg = st.targc;

  double sloc = 0.0;
  if (st.optc.iopt1 != 1 && st.optc.iopt1 != 2) {
    // Critical angle of the <110> rows (atom spacing sqrt(2)*alat along the row),
    // in its low-energy form below the characteristic energy.
    const double alat = st.latt.alat;
    const double z1 = st.initc.z1(ai);
    const double a = st.projc.a(ai);
    const double psi1 = std::sqrt(28.82 * tg.z * z1 / (kSqrt2 * alat * ion.E));
    double psi = psi1;
    if (28.82 * tg.z * z1 * kSqrt2 * alat / (a * a) >= ion.E) psi = std::sqrt(a * psi1 / (kSqrt2 * alat));
    double lim = (psi * tg.cex) * (psi * tg.cex);
    if (lim > 0.24) lim = 0.24;
    const LocalTable& t = isedir(ion.COSD, tables().ED0, lim) == 2 ? st.se.seloc110 : st.se.seloc;
    sloc = local_loss(t, ion.IE, row, ai);
  }
  return lpath * tg.arho * st.se.se(ion.IE, ai) * tg.elsc + (1.0 - tg.elsc) * sloc;
}

double flight_loss(IonState& ion, int ai, double d) {
  const rs::RunState& st = rs::state();
  const rs::Targc& tg = st.targc;
  if (tg.elsc == 0.0) return 0.0;
  const double q = st.iz.iz == 13 ? 0.0 : d * tg.arho * tg.elsc * st.se.se(ion.IE, ai);
  ion.E -= q;
  if (ion.E > 0.0) ion.IE = energy_row(ion.E, tables().DE0(ai));
  return q;
}

}  // namespace tr
