// The ion state: everything that describes the trajectory being followed.
// One plain, copyable struct: the split-copy stack keeps one whole copy per
// level and restores all items together.
#pragma once

#include <cstdint>

#include "runstate/index.h"

namespace tr {

// Site lists hold up to 30 sites per site class (1 lattice, 2 interstitial).
using SiteList = rs::Arr3<double, 1, 3, 1, 30, 1, 2>;   // (coordinate, site, site class)
using SiteCount = rs::Arr<std::int32_t, 1, 2>;          // sites per site class

// Where a site list was built: the lower corner of its cell in half lattice
// constants (2*RLATT - 1, exact integers), its sublattice, and per site class
// the number of sites built and whether their static positions are the
// undisturbed site-table points (no interstitial shift), so that a site of
// another list is found there by its grid point alone. Entries past the built
// ones (a later step of the same cell may count more sites than were built)
// and lists filled by other means (grid false) are searched site by site.
struct ListTag {
  std::int32_t corner[3] = {0, 0, 0};
  std::int32_t ktyp = 0;
  std::int32_t nbuilt[2] = {0, 0};
  bool grid[2] = {false, false};
};

struct IonState {
  // Crystal frame: origin on the crystal surface, at depth gb below the outer surface.
  rs::Arr<double, 1, 3> XP{};    // position (Angstrom)
  rs::Arr<double, 1, 3> COSD{};  // unit direction of motion
  double E = 0.0;                // kinetic energy (eV)
  double WGHT = 0.0;             // statistical weight (halved at every split)
  // Target frame.
  double XD = 0.0;               // depth below the outer surface (Angstrom)
  double YL = 0.0, ZL = 0.0;     // lateral coordinates (Angstrom)
  double COSIN = 0.0;            // direction cosine along the depth axis (< 0: towards the front surface)
  double COSY = 0.0, COSZ = 0.0; // direction cosines along the two lateral axes
  double PL = 0.0;               // path length travelled (Angstrom)
  std::int32_t ID = 0;           // current depth interval, 1..400
  std::int32_t IE = 0;           // stopping-table row of the next electronic loss, 1..1000
  std::int32_t JLAY = 0;         // layer position holding the ion: 1 substrate, 2..nlayer amorphous layers
  std::int32_t ISL = 0;          // 1 when the last step was taken in amorphous mode
  std::int32_t IDEF = 0;         // number of site classes in force when the state was saved
  std::int32_t IDECH = 0;        // 1 once the dechanneling of this trajectory has been counted
  // Lattice cell and site lists.
  rs::Arr<double, 1, 3> RLATT{}; // centre of the current cell in units of alat (half-integers)
  std::int32_t KTYP = 0;         // sublattice index (1 or 2) of the current cell
  std::int32_t KTYPC = 0;        // 1 when the last step crossed a cell face (KTYP toggles next)
  std::int32_t KTYPS = 0;        // sublattice found after a time-integral shift changed the cell
  std::int32_t ICHANG = 0;       // 1 when that shift happened
  std::int32_t IRL = 0;          // 1 when the last crystal step was a free flight to a cell face
  std::int32_t ICOLLS = 0;       // collisions in the current cell; 0: site list still to be built
  SiteCount NLATTS{};            // sites per site class of the current site list
  SiteList YLATF{};              // static site positions of the current site list
  SiteList YLATTF{};             // thermally displaced positions of the current site list
  ListTag TAGF{};                // where the current site list was built
  // Neighbour caches: the last three site lists.
  SiteCount NLATT1{}, NLATT2{}, NLATT3{};
  SiteList YLAT1{}, YLAT2{}, YLAT3{};     // static positions
  SiteList YLATT1{}, YLATT2{}, YLATT3{};  // displaced positions
  ListTag TAG1{}, TAG2{}, TAG3{};         // where they were built
  // Collision-partner list.
  rs::Arr2<double, 1, 3, 1, 20> YLATO{};  // static positions of recent collision partners
  std::int32_t IDIFF = 0;                 // entries of YLATO
  rs::Arr<double, 1, 3> YLATOO{};         // static position of the last collision partner
  // Gaussian deviates from Box-Muller pairs.
  std::int32_t KRAND = 0;        // 2: the next deviate uses the sine of the stored pair
  double R4 = 0.0, R5 = 0.0;     // the two uniform numbers of the current pair
  std::int32_t IDIFFO = 0;       // collisions counted by the straight-line check mode
};

}  // namespace tr
