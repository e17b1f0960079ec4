// Tables of the trajectory simulation that are not run-state records: the
// collision constants derived once at the set-up of pro981 and fixed for the
// run, and the items that the steps keep between calls beside the ion state.
// One global instance, tr::tables(); tr::reset_tables() makes it fresh.
#pragma once

#include <cstdint>

#include "runstate/index.h"

namespace tr {

// Grid index of the built-in site tables of the run's lattice type, made at
// the first site list of a run: for sublattice s and site class q, key(s, q, m)
// is twice the offset of site m (in lattice constants; the tables are on the
// half-constant grid), and first(s, q, point) the first site of the list at a
// grid point of the window kLo..kLo+kW-1 (0: none). ok(s, q) is false when a
// list has points off the grid, outside the window or twice; such lists are
// searched site by site.
struct SiteGrid {
  static constexpr int kLo = -4;
  static constexpr int kW = 12;
  std::int32_t ltype = 0;  // lattice type of the index; 0 before it is made
  bool ok[2][2] = {};
  std::int8_t key[2][2][30][3] = {};
  std::int8_t first[2][2][kW][kW][kW] = {};
};

struct Tables {
  // Per ion species k = 1..3.
  rs::Arr<double, 1, 3> MY{};   // mass ratio m1(k)/mt
  rs::Arr<double, 1, 3> EC{};   // largest fraction of the energy transferable to a substrate atom, 4 MY/(1+MY)^2
  rs::Arr<double, 1, 3> DE0{};  // energy step of the stopping-table rows, e0(k)/1000 (eV)

  // Per layer position l = 1..11 (1 is the substrate), and per species k and
  // component j where the table has three indices (l, k, j).
  rs::Arr<double, 1, 11> M2L{};    // composition-weighted mean mass (amu)
  rs::Arr<double, 1, 11> Z2L{};    // composition-weighted mean atomic number
  rs::Arr3<double, 1, 11, 1, 3, 1, 3> MYL{};  // m1(k)/mtl(l,j)
  rs::Arr3<double, 1, 11, 1, 3, 1, 3> ECL{};  // 4 MYL/(1+MYL)^2
  rs::Arr3<double, 1, 11, 1, 3, 1, 3> AL{};   // screening length (Angstrom)
  rs::Arr3<double, 1, 11, 1, 3, 1, 3> FL{};   // reduced-energy factor (1/eV)
  rs::Arr<double, 1, 11> ARHOL{};  // atomic density (atoms/A^3)
  rs::Arr<double, 1, 11> LML{};    // mean atomic distance (Angstrom)
  rs::Arr<double, 1, 11> PMAXL{};  // largest impact parameter LML/sqrt(pi) (Angstrom)
  rs::Arr<double, 1, 11> FDL{};    // damage-energy constants of the layer
  rs::Arr<double, 1, 11> KDL{};
  rs::Arr<double, 1, 11> TTLL{};   // depth of the lower face of layer position l (Angstrom)

  // The crystal.
  double gb = 0.0;      // total thickness of the amorphous layers: the crystal surface depth (Angstrom)
  double rcut = 0.0;    // cut-off radius = row distance of the stopping table (Angstrom)
  double rcut40 = 0.0;  // rcut/40, the impact-parameter step of the stopping table (Angstrom)
  rs::Arr<double, 1, 3> COSORF{};  // unit surface normal in the crystal frame
  // Unit vectors along the 12 <110> axes (the set-up normalises them).
  rs::Arr2<double, 1, 3, 1, 12> ED0{{1, 1, 0,   1, 0, 1,   0, 1, 1,   -1, -1, 0,  -1, 0, -1,  0, -1, -1,
                                     1, -1, 0,  1, 0, -1,  0, 1, -1,  -1, 1, 0,   -1, 0, 1,   0, -1, 1}};
  double minweight = 0.0;  // smallest statistical weight of a split copy, 1/2^nsplmx

  // Kept between steps beside the ion state.
  rs::Arr<double, 1, 3> XPO{};     // position where the current flight began (crystal frame)
  rs::Arr<double, 1, 3> COSDO{};   // direction before the last deflection
  rs::Arr<double, 1, 3> RLATTO{};  // cell in which the current flight began

  // Crystal mode, kept between steps (not part of the ion state).
  double RCOLL = 0.0;      // collision radius of the last crystal step (Angstrom; 0 before the first)
  std::int32_t JCOL = 1;   // stopping-table impact-parameter row of the last collision that took one
  // Damage probabilities by depth interval, read by the crystal search; the
  // damage accumulation fills them (zero while it is off).
  rs::Arr<double, 1, 400> PVAC{};  // probability that a lattice site is vacant
  rs::Arr<double, 1, 400> PINT{};  // probability that an interstitial position is occupied

  SiteGrid site_grid{};  // grid index of the site tables
};

namespace detail {
extern Tables g_tables;
}
inline Tables& tables() { return detail::g_tables; }
void reset_tables();

}  // namespace tr
