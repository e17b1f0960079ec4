#include "vsk981/transport/elloss.h"

#include <algorithm>
#include <cmath>

#include "vsk981/transport/tables.h"

namespace tr {

namespace {
constexpr double kSqrt2 = 1.4142135623730951;
}

std::int32_t energy_row(double e, double de0) {
  const double v = e / de0 + 1.0;
  if (!(v < 1000.0)) return 1000;
  return static_cast<std::int32_t>(v);
}

ImpactRow impact_row(double p) {
  ImpactRow row;
  row.x = p / tables().rcut40 + 1.0;
  row.J = row.x < 41.0 ? static_cast<std::int32_t>(row.x) : 41;
  return row;
}

ImpactRow collision_row(double p) {
  const ImpactRow row = impact_row(p);
  tables().JCOL = row.J;
  return row;
}

namespace {

struct LossLogs {
  const LocalTable* src[2] = {nullptr, nullptr};
  int nspec = 0;  // species whose logarithms are taken
  LocalTable log[2];
};
LossLogs g_logs;

}  // namespace

void make_loss_logs() {
  const rs::Se& se = rs::state().se;
  const LocalTable* src[2] = {&se.seloc, &se.seloc110};
  for (int i = 0; i < 2; ++i) {
    // The species run slowest in the table: only those of the run.
    const double* a = src[i]->data();
    double* b = g_logs.log[i].data();
    const int nspec = std::clamp(rs::state().initc.nspec, 0, rs::kMaxSpecies);
    const std::size_t n = src[i]->size() / rs::kMaxSpecies * static_cast<std::size_t>(nspec);
    for (std::size_t e = 0; e < n; ++e) b[e] = a[e] > 0.0 ? std::log(a[e]) : 0.0;
    g_logs.src[i] = src[i];
    g_logs.nspec = nspec;
  }
}

void drop_loss_logs() { g_logs.src[0] = g_logs.src[1] = nullptr; }

double local_loss(const LocalTable& t, std::int32_t ie, const ImpactRow& row, int k) {
  const int j = row.J;
  if (j >= 41) return t(ie, 41, k);
  const double lo = t(ie, j, k);
  const double hi = t(ie, j + 1, k);
  const double w = row.x - j;
  if (lo > 0.0 && hi > 0.0) {
    const LocalTable* lg = &t == g_logs.src[0] ? &g_logs.log[0] : &t == g_logs.src[1] ? &g_logs.log[1] : nullptr;
    if (lg != nullptr && k <= g_logs.nspec) {
      const double llo = (*lg)(ie, j, k);
      return std::exp(llo + w * ((*lg)(ie, j + 1, k) - llo));
    }
    return std::exp(std::log(lo) + w * (std::log(hi) - std::log(lo)));
  }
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
