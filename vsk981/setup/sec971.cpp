/*
 * Builds the stopping table in the run state and tests the stopping values for use. The build
 * first derives a screening length and an energy factor per species, then walks species, energies
 * and impact parameters, solving each collision for its closest approach and handing that to the
 * stopping model, which writes straight into the table. The check reads that table back, so it
 * needs a finished build; for amorphous positions it computes the stopping afresh. Both take their
 * inputs from the shared run state, which must be filled beforehand.
 */
#include "vsk981/setup/sec971.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "records/records.h"
#include "runstate/limits.h"
#include "runstate/runstate.h"
#include "vsk981/setup/potentials.h"
#include "vsk981/setup/stopping.h"
#include "vsk981/setup/zbl.h"

namespace vsk {

namespace {

// Per ion species, kept for the build alone (the ion histories derive their own).
rs::Arr<double, 1, rs::kMaxSpecies> A;  // screening length of ion and substrate atom, Angstrom
rs::Arr<double, 1, rs::kMaxSpecies> F;  // reduced-energy factor, 1/eV

}  // namespace

void sec971() {
  rs::RunState& st = rs::state();
  rec::write(rec::kStdout, "(10X,'start sec971')");

  const rs::Initc& ini = st.initc;
  const double z2 = st.targc.z;
  const double m2 = st.targc.mt;
  const std::int32_t iopt = st.optc.iopt;
  const std::int32_t iopt1 = st.optc.iopt1;

  for (std::int32_t k = 1; k <= ini.nspec; ++k) {
    A(k) = screen(ini.z1(k), z2, iopt);
    // Uses A(k) from the line above, so the order matters; an energy in eV times F(k) is the
    // dimensionless eps passed to r9z.
    F(k) = A(k) * m2 / (14.41 * ini.z1(k) * z2 * (ini.m1(k) + m2));
  }
  // The table reaches out to the row distance of the mode number, the ion
  // histories' collision radius.
  const double pmax = rs::lim::collision_radius(st.iz.iz, st.latt.alat);
  // Forty steps span 41 rows: j = 1 is the head-on collision at p = 0, j = 21 lies at pmax/2 and j
  // = 41 at pmax.
  const double dp = pmax / 40.0;

  rs::Se& tab = st.se;
  for (std::int32_t k = 1; k <= ini.nspec; ++k) {
    // The grid starts one step above zero and ends at the species' starting energy: e0 = 50000 eV
    // gives 50, 100, ... 50000 eV.
    const double de = ini.e0(k) / 1000.0;
    const double z1 = ini.z1(k), m1 = ini.m1(k);
    const double a = A(k), f = F(k);
    const double cex1 = st.cex1.cex1(k), cex2 = st.cex1.cex2(k), alamb = st.lamb.alamb(k);
    double e = de;
    for (std::int32_t i = 1; i <= rs::kTableEnergies; ++i) {
      const double eps = e * f;
      double p = 0.0;
      // J = 1 first at every energy: se94 normalises there.
      for (std::int32_t j = 1; j <= rs::kTableImpact; ++j) {
        double x = p / a;
        // Only the solver's argument is moved off zero for the head-on collision; se94 still
        // receives p = 0.
        if (x == 0.0) x = 1e-8;
        const double r = r9z(eps, x, iopt);
        se94(z1, m1, f, e, a, cex1, cex2, alamb, p, pmax, r, j, iopt, iopt1, tab.se(i, k),
             tab.seloc110(i, j, k), tab.seloc(i, j, k));
        p += dp;
      }
      e += de;
    }
  }

  rec::write(rec::kStdout, "(10X,'end sec971')");
}

namespace {

// Zero passes; a NaN or an infinity fails the first test.
bool usable(double s) { return std::isfinite(s) && s >= 0.0; }

std::string energy(double e) {
  std::string t = rec::format_e(e, 10, 3);
  t.erase(0, t.find_first_not_of(' '));
  return t;
}

}  // namespace

void check_stopping() {
  const rs::RunState& st = rs::state();
  const rs::Initc& ini = st.initc;
  const rs::Se& tab = st.se;
  for (std::int32_t k = 1; k <= ini.nspec; ++k) {
    const double de = ini.e0(k) / 1000.0;
    for (std::int32_t i = 1; i <= rs::kTableEnergies; ++i) {
      const char* what = nullptr;
      double v = tab.se(i, k);
      const char* unit = " eV A^2";
      if (!usable(v)) what = "the non-local stopping cross section";
      // The first bad value ends the search, so v, unit and what still describe that same entry
      // when the message is built.
      for (std::int32_t j = 1; j <= rs::kTableImpact && what == nullptr; ++j) {
        unit = " eV";
        if (!usable(v = tab.seloc(i, j, k))) what = "the local loss per collision";
        else if (!usable(v = tab.seloc110(i, j, k))) what = "the local loss per collision near a <110> axis";
      }
      if (what != nullptr)
        rec::fail("run refused: the stopping table of species " + std::to_string(k) + " gives " + what + " " +
                  energy(v) + unit + " at " + energy(i * de) +
                  " eV, not a finite value of at least 0 (the stopping data of records 7, 17, 21 and 31 to 33)");
    }
  }
  // Amorphous mode: the layers, and the substrate's position 1 when the
  // damage models 3 to 6 make it amorphous.
  const int m = st.pvacl.ipvacl;
  // Position 1 is the substrate, already covered by the table unless damage makes it amorphous:
  // ipvacl = 4 starts at 1, ipvacl = 0 at 2, where a single-position target leaves nothing to
  // check.
  const int first = m >= 3 && m <= 6 ? 1 : 2;
  const rs::Layer& ly = st.layer;
  for (std::int32_t l = first; l <= ly.nlayer; ++l)
    for (std::int32_t c = 1; c <= ly.ncl(l); ++c)
      for (std::int32_t k = 1; k <= ini.nspec; ++k) {
        const double z1 = ini.z1(k), m1 = ini.m1(k), de = ini.e0(k) / 1000.0;
        for (std::int32_t i = 1; i <= rs::kTableEnergies; ++i) {
          // Multiplied out here but summed step by step in the build, so the two energies may
          // differ in the last digits.
          const double e = i * de;
          const double s = layer_stopping(z1, m1, e, k, l, c);
          if (!usable(s))
            rec::fail("run refused: the electronic stopping of species " + std::to_string(k) + " in layer position " +
                      std::to_string(l) + ", component " + std::to_string(c) + " is " + energy(s) + " eV A^2 at " +
                      energy(e) + " eV, not a finite value of at least 0 (" +
                      (l == 1 ? std::string("the substrate's data of records 21 and 31 to 33")
                              : std::string("the layer's data of records 26 to 30")) +
                      ")");
        }
      }
}

}  // namespace vsk
