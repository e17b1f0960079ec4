// The simulator's run state: every named global record as a plain struct,
// fields in their declared order, built-in values as default member
// initialisers (one list of defaults), all gathered in rs::RunState.
//
// Units: energies eV, lengths Angstrom, masses amu, angles degrees in the
// input (radians inside the simulation), densities g/cm^3 as read and atoms
// per cubic Angstrom inside, temperatures K. Reals are 8-byte, counters
// 4-byte, the marker histograms 2-byte.
//
// One instance lives for the whole program: rs::state(). rs::reset() makes it
// fresh again (tests start from it). Procedures reach the records through
// rs::state(); nothing here allocates.
#pragma once

#include <cstdint>

#include "records/records.h"
#include "runstate/index.h"

namespace rs {

using rec::Text;
using std::int16_t;
using std::int32_t;

// Sizes of the fixed tables.
inline constexpr int kMaxSpecies = 3;      // atom species of one ion
inline constexpr int kMaxLayerPos = 11;    // layer positions: substrate + 10 amorphous layers
inline constexpr int kMaxComp = 3;         // components of one layer position
inline constexpr int kStopCoef = 13;       // stopping coefficients of one element
inline constexpr int kDepthBins = 400;     // depth intervals
inline constexpr int kTableEnergies = 1000;  // energy rows of the stopping table
inline constexpr int kTableImpact = 41;    // impact-parameter rows of the stopping table
inline constexpr int kMaxIncident = 2500;  // incident points
inline constexpr int kMaxMarkers = 10;     // marker planes
inline constexpr int kHistMarkers = 5;     // marker planes that have histograms
inline constexpr int kEnergyBins = 52;     // energy bins of a marker histogram
inline constexpr int kAngleBins = 22;      // angle bins (bin 22: total over the angles)
inline constexpr int kMaxSites = 30;       // sites of one lattice-site list

// 2-D map: depth row 0..401 by lateral column -33..31 (rows 1..400 and
// columns -30..-2, 1..30 are filled).
using Map2d = Arr2<double, 0, kDepthBins + 1, -33, 31>;
// Entrance cells of the surface cell, -6..6 each.
template <class T>
using CellMap = Arr2<T, -6, 6, -6, 6>;
// Marker histogram (marker, energy bin, angle bin, direction 1 inward / 2 outward).
using MarkerHist = Arr4<int16_t, 1, kHistMarkers, 1, kEnergyBins, 1, kAngleBins, 1, 2>;
// Lattice-site offsets (coordinate, site, sublattice, lattice type, site class).
using SiteTable = Arr5<double, 1, 3, 1, kMaxSites, 1, 2, 1, 4, 1, 2>;
// Site counts (sublattice, lattice type, site class).
using SiteCount = Arr3<int32_t, 1, 2, 1, 4, 1, 2>;

namespace detail {
// Built-in lattice-site lists: offsets from the lower corner of the cell in
// units of alat, the cell's own sites first, then sites of the neighbouring
// cells (the site-count cuts of the neighbour search drop entries from the end).
struct Site {
  double x, y, z;
};
// Simple cubic (type 1); type 2 adds the body centre.
inline constexpr Site kSitesCubic[9] = {
    {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0},
    {1.0, 1.0, 0.0}, {0.0, 1.0, 1.0}, {1.0, 0.0, 1.0}, {1.0, 1.0, 1.0},
    {0.5, 0.5, 0.5},
};
// Type 3, the two sublattices: corners of odd and of even coordinate sum.
inline constexpr Site kSitesType3a[4] = {
    {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {1.0, 1.0, 1.0},
};
inline constexpr Site kSitesType3b[4] = {
    {0.0, 0.0, 0.0}, {0.0, 1.0, 1.0}, {1.0, 0.0, 1.0}, {1.0, 1.0, 0.0},
};
// Type 4 (diamond, alat half the cubic constant), sublattice 1: the four
// corners of odd sum and the atom at the centre, then neighbours.
inline constexpr Site kSitesDiamondA[29] = {
    {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {1.0, 1.0, 1.0},
    {0.5, 0.5, 0.5}, {-0.5, 0.5, 1.5}, {0.5, -0.5, 1.5}, {1.5, 0.5, 1.5},
    {0.5, 1.5, 1.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {1.5, 0.5, -0.5},
    {0.5, 1.5, -0.5}, {-0.5, -0.5, 0.5}, {-0.5, 1.5, 0.5}, {1.5, 1.5, 0.5},
    {1.5, -0.5, 0.5}, {0.0, 1.0, 2.0}, {1.0, 0.0, 2.0}, {0.0, 0.0, -1.0},
    {1.0, 1.0, -1.0}, {2.0, 1.0, 0.0}, {2.0, 0.0, 1.0}, {-1.0, 0.0, 0.0},
    {-1.0, 1.0, 1.0}, {0.0, 2.0, 1.0}, {1.0, 2.0, 0.0}, {0.0, -1.0, 0.0},
    {1.0, -1.0, 1.0},
};
// Type 4, sublattice 2: the four corners of even sum (no centre atom), then neighbours.
inline constexpr Site kSitesDiamondB[30] = {
    {0.0, 0.0, 0.0}, {0.0, 1.0, 1.0}, {1.0, 0.0, 1.0}, {1.0, 1.0, 0.0},
    {-0.5, 0.5, 0.5}, {0.5, 1.5, 0.5}, {1.5, 0.5, 0.5}, {0.5, -0.5, 0.5},
    {0.5, 0.5, 1.5}, {0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5}, {1.5, -0.5, -0.5},
    {1.5, 1.5, -0.5}, {-0.5, 1.5, -0.5}, {-0.5, 1.5, 1.5}, {-0.5, -0.5, 1.5},
    {1.5, -0.5, 1.5}, {1.5, 1.5, 1.5}, {0.0, 0.0, 2.0}, {1.0, 1.0, 2.0},
    {0.0, 1.0, -1.0}, {1.0, 0.0, -1.0}, {2.0, 0.0, 0.0}, {2.0, 1.0, 1.0},
    {-1.0, 1.0, 0.0}, {-1.0, 0.0, 1.0}, {0.0, 2.0, 0.0}, {1.0, 2.0, 1.0},
    {0.0, -1.0, 1.0}, {1.0, -1.0, 0.0},
};

// The whole table siteco(x, m, s, t, q). Class 2 (interstitial positions):
// for types 1 to 3 the class-1 list of the same sublattice; for the diamond
// the class-1 list of the other sublattice: the sites left empty in a cell of
// one sublattice are those occupied in a cell of the other. Types 1 and 2 have
// no sublattice 2.
constexpr SiteTable make_siteco() {
  SiteTable t{};
  auto put = [&t](int s, int type, int q, const Site* list, int n) {
    for (int m = 1; m <= n; ++m) {
      t(1, m, s, type, q) = list[m - 1].x;
      t(2, m, s, type, q) = list[m - 1].y;
      t(3, m, s, type, q) = list[m - 1].z;
    }
  };
  for (int q = 1; q <= 2; ++q) {
    put(1, 1, q, kSitesCubic, 8);
    put(1, 2, q, kSitesCubic, 9);
    put(1, 3, q, kSitesType3a, 4);
    put(2, 3, q, kSitesType3b, 4);
  }
  put(1, 4, 1, kSitesDiamondA, 29);
  put(2, 4, 1, kSitesDiamondB, 30);
  put(1, 4, 2, kSitesDiamondB, 30);
  put(2, 4, 2, kSitesDiamondA, 29);
  return t;
}
inline constexpr SiteTable kSiteco = make_siteco();
}  // namespace detail

// ===========================================================================
// Input settings: the control line, the run input file and its incident-point
// and predamage files, with the values the run input reader derives from
// them (species energies, boron/phosphorus/arsenic parameters, substrate
// layer position, splitting set-up). A few fields of these records are
// completed later by the history loop; their comments say so.
// ===========================================================================

// Units and names of the run input file and the main report.
struct Inout {
  int32_t iuinp = 0;  // unit of the run input file (control line)
  int32_t iuout = 0;  // unit of the main report
  Text<14> fout;      // name of the main report
  Text<14> finp;      // name of the run input file (control line)
  bool operator==(const Inout&) const = default;
};

// Units and per-species names of the result data files.
struct Inout1 {
  int32_t iu1d = 0;  // unit of the 1-D profile files
  int32_t iu2d = 0;  // unit of the 2-D distribution file
  int32_t iuea = 0;  // unit of the energy-angle spectrum files
  Arr<Text<14>, 1, kMaxSpecies> f1d;  // 1-D profile file of species k
  Arr<Text<14>, 1, kMaxSpecies> f2d;  // 2-D distribution file of species k
  Arr<Text<14>, 1, kMaxSpecies> fea;  // energy-angle spectrum file of species k
  bool operator==(const Inout1&) const = default;
};

// Rerun file and progress lines.
struct Wrirea {
  int32_t iunrr = 0;  // unit of the rerun file
  int32_t iwri = 0;   // write the rerun file at the end when not 0
  int32_t irea = 0;   // continue from the rerun file when not 0; -1 after a refused file
  int32_t nprog = 0;  // number of progress lines
  Text<14> fnrr;      // name of the rerun file
  bool operator==(const Wrirea&) const = default;
};

// The ion and the statistics.
struct Initc {
  int32_t nspec = 0;                   // atom species in the ion, 1..3
  Arr<int32_t, 1, kMaxSpecies> nat;    // atoms of species k in one ion
  Arr<double, 1, kMaxSpecies> z1;      // atomic number of species k
  Arr<double, 1, kMaxSpecies> m1;      // mass of species k, amu
  Arr<double, 1, kMaxSpecies> e0;      // initial energy of species k, eV (derived)
  double resv = 0.0;                   // carried in the file, used nowhere
  int32_t nh = 0;                      // number of ion histories (the loop may replace it)
  int32_t ix0 = 0;                     // seed of the random generator
  bool operator==(const Initc&) const = default;
};

// Lambda factors of the effective-charge stopping in the substrate.
struct Lamb {
  Arr<double, 1, kMaxSpecies> alamb;  // of species k
  bool operator==(const Lamb&) const = default;
};

// Exponent factors of the local electronic-loss profile.
struct Cex1 {
  Arr<double, 1, kMaxSpecies> cex1;  // for ions near a <110> axis, species k
  Arr<double, 1, kMaxSpecies> cex2;  // for all other ions, species k
  bool operator==(const Cex1&) const = default;
};

// Damage-accumulation run.
struct Dose {
  double dose = 0.0;  // ion dose, cm^-2
  int32_t ndose = 0;  // histories per dose step
  int32_t nhh = 0;    // multiplier of the histories
  bool operator==(const Dose&) const = default;
};

struct Idispl {
  int32_t idispl = 0;  // random shift of the interstitial sites: 1 up to +-1 alat, 2 up to +-0.5 alat, else none
  bool operator==(const Idispl&) const = default;
};

// Lattice: type and constant from the input, the built-in lattice-site
// tables, and the number of site classes that the neighbour search uses.
struct Latt {
  int32_t ltype = 0;   // lattice type 1..4 (4: diamond, alat half the cubic constant)
  double alat = 0.0;   // lattice constant, Angstrom
  // siteco(x, m, s, t, q): offset of site m from the lower corner of the cell,
  // in units of alat, for sublattice s, lattice type t, site class q (1 lattice
  // sites, 2 interstitial positions); each list starts with the cell's own sites.
  SiteTable siteco = detail::kSiteco;
  // nsite(s, t, q): number of sites of each list.
  SiteCount nsite = {
      8, 0, 9, 0, 4, 4, 29, 30,  // class 1: types 1..4, sublattices 1 and 2
      8, 0, 9, 0, 4, 4, 30, 29,  // class 2: the same, the two diamond sublattices exchanged
  };
  // facen(x, f): unit normals of the six cell faces.
  Arr2<double, 1, 3, 1, 6> facen = {
      1.0, 0.0, 0.0, -1.0, 0.0, 0.0,   //
      0.0, 1.0, 0.0, 0.0, -1.0, 0.0,   //
      0.0, 0.0, 1.0, 0.0, 0.0, -1.0,   //
  };
  int32_t idef = 0;  // site classes searched: 1 lattice only, 2 also interstitials (derived, switched by damage models)
  bool operator==(const Latt&) const = default;
};

// Damage-accumulation model.
struct Pvacl {
  int32_t ipvacl = 0;  // model 1..6; negative: no damage accumulation
  double pvacl = 0.0;  // model factor, 0..1
  double pvacl1 = 0.0; // critical value, 0..1
  bool operator==(const Pvacl&) const = default;
};

// Trajectory file.
struct Traj {
  int32_t itraj = 0;  // 0 off, 1 positions and energies, 2 segment directions
  int32_t ntraj = 0;  // record every ntraj-th trajectory
  int32_t ntrcl = 0;  // record every ntrcl-th collision
  Text<12> trafj;     // name of the trajectory file
  double xdl = 0.0;   // depth window of the recorded points: from, Angstrom
  double xdh = 0.0;   // to, Angstrom
  bool operator==(const Traj&) const = default;
};

struct I110 {
  int32_t i110 = 0;  // variant of the (100) entrance-cell maps
  bool operator==(const I110&) const = default;
};

// Beam direction.
struct Inia {
  double theta0 = 0.0;  // tilt angle, degrees
  double phi0 = 0.0;    // rotation angle, degrees
  double alpha = 0.0;   // direction cosines of the current ion along depth (filled at each start)
  double beta = 0.0;    // ... along the first lateral axis
  double gamma = 0.0;   // ... along the second lateral axis
  bool operator==(const Inia&) const = default;
};

// Beam divergence.
struct Div {
  double thdiv = 0.0;  // divergence, degrees
  double thcal = 0.0;  // tilt correction, degrees (derived: 0)
  bool operator==(const Div&) const = default;
};

// Cut-offs and parameters of the ion motion, and per-species collision
// constants that the history loop derives at its start.
struct Projc {
  double tmin = 0.0;   // free-path option parameter (crystal mode)
  double chi2w = 0.0;  // free-path option parameter (crystal mode)
  double elvw = 1.0;   // reciprocal of the largest relative electronic loss per free path
  double ec1 = 0.0;    // final energy, eV
  double xc1 = 0.0;    // largest depth followed, Angstrom
  double yc1 = 0.0;    // largest lateral distance followed, Angstrom
  double zc1 = 0.0;    // read and printed only
  Arr<double, 1, kMaxSpecies> eps0;   // reduced initial energy of species k (loop)
  Arr<double, 1, kMaxSpecies> a;      // screening length with the substrate, Angstrom (loop)
  Arr<double, 1, kMaxSpecies> f;      // reduced-energy factor, 1/eV (loop)
  Arr<double, 1, kMaxSpecies> pcol1;  // collision-radius constant of free-path option 2 (loop)
  Arr<double, 1, kMaxSpecies> pcol2;  // free-path constant of options 3 and 4, Angstrom (loop)
  Arr<double, 1, kMaxSpecies> pcol3;  // free-path constant of option 4, Angstrom (loop)
  double fproj = 0.0;  // factor of the range estimate of the marker look-ahead
  bool operator==(const Projc&) const = default;
};

// Histogram widths and map scales.
struct Cwidth {
  double cw = 0.0;     // depth interval width, Angstrom
  double cwh = 0.0;    // lateral interval width, Angstrom
  double cwsc = 0.0;   // depth scale of the printed maps, Angstrom
  double cwhsc = 0.0;  // lateral scale of the printed maps, Angstrom
  bool operator==(const Cwidth&) const = default;
};

// Run switches.
struct Optc {
  int32_t iprint = 0;  // 2-D statistics on
  int32_t idam = 0;    // damage quantities on
  int32_t inorm = 0;   // normalisation mode 0..3
  int32_t iplot = 0;   // data files on
  int32_t imark = 0;   // marker planes: 0 off, 2 also the marker files
  int32_t imasel = 0;  // marker look-ahead on
  int32_t iopt = 0;    // interatomic potential: 1 Moliere, 2 universal, 3 Kr-C
  int32_t iopt1 = 0;   // electronic-stopping model code
  int32_t ipls = 0;    // free-path option 1..4 of the crystal mode
  bool operator==(const Optc&) const = default;
};

struct Ielstr {
  int32_t ielstr = 0;  // read and printed only
  int32_t itau = 0;    // time-integral correction on
  bool operator==(const Ielstr&) const = default;
};

// Closest-approach iteration.
struct It {
  int32_t nexp = 0;    // screening terms used, at most 5
  double precr = 0.0;  // relative precision of the iteration
  bool operator==(const It&) const = default;
};

// The substrate.
struct Targc {
  double z = 0.0;     // atomic number
  double mt = 0.0;    // mass, amu
  double ck = 0.0;    // correction factor of the Lindhard-Scharff stopping
  double cex = 0.0;   // factor on the critical angle of the <110>-axis test
  double elsc = 0.0;  // weight of the non-local electronic loss, 0..1
  double rho = 0.0;   // mass density, g/cm^3
  double arho = 0.0;  // atomic density, atoms/Angstrom^3 (loop)
  double fd = 0.0;    // damage-energy constant of the reduced energy (loop)
  double kd = 0.0;    // damage-energy constant of the partition (loop)
  double ed = 0.0;    // displacement energy, eV
  double ef = 0.0;    // read and printed only
  double t = 0.0;     // temperature, K
  double td = 0.0;    // Debye temperature, K
  bool operator==(const Targc&) const = default;
};

struct Geomc {
  double lm = 0.0;  // mean atomic distance, Angstrom (loop)
  double tt = 0.0;  // target thickness, Angstrom
  bool operator==(const Geomc&) const = default;
};

// Mode number.
struct Iz {
  int32_t iz = 0;   // row distance / collision radius, start points, dechanneling statistics (> 9)
  int32_t inn = 0;  // width of the channel region, units of alat
  bool operator==(const Iz&) const = default;
};

// Layer positions: 1 the crystalline substrate (derived), 2..nlayer the
// amorphous layers from the surface down.
struct Layer {
  int32_t nlayer = 0;                                       // number of layer positions
  Arr<double, 1, kMaxLayerPos> ttl;                         // thickness of position l, Angstrom
  Arr<int32_t, 1, kMaxLayerPos> ncl;                        // number of components
  Arr<double, 1, kMaxLayerPos> rhol;                        // density, g/cm^3
  Arr2<double, 1, kMaxLayerPos, 1, kMaxComp> tl;            // stoichiometry of component j (fractions after the loop's set-up)
  Arr2<double, 1, kMaxLayerPos, 1, kMaxComp> zll;           // atomic number of component j
  Arr2<double, 1, kMaxLayerPos, 1, kMaxComp> mtl;           // mass of component j, amu
  bool operator==(const Layer&) const = default;
};

struct Vfl {
  Arr2<double, 1, kMaxLayerPos, 1, kMaxComp> vfl;  // Fermi velocity of component j of position l, Bohr velocities
  bool operator==(const Vfl&) const = default;
};

struct Prol {
  // prol(l, j, m): stopping coefficient m of component j of position l
  // (1..8 the proton fit, eV per 1e15 atoms/cm^2; 9 takes the lambda factor).
  Arr3<double, 1, kMaxLayerPos, 1, kMaxComp, 1, kStopCoef> prol;
  bool operator==(const Prol&) const = default;
};

struct Lambl {
  Arr2<double, 1, kMaxLayerPos, 1, kMaxSpecies> alambl;  // lambda factor of species k in position l
  bool operator==(const Lambl&) const = default;
};

struct Vfermc {
  double vfermc = 0.0;  // Fermi velocity of the substrate, Bohr velocities
  bool operator==(const Vfermc&) const = default;
};

struct Protoc {
  Arr<double, 1, kStopCoef> protoc;  // stopping coefficients of the substrate (1..8 the proton fit)
  bool operator==(const Protoc&) const = default;
};

// Surfaces and the rotation into the target frame.
struct Surfc {
  double es1 = 0.0;                    // front-surface binding energy, eV
  double es2 = 0.0;                    // rear-face binding energy, eV
  Arr<int32_t, 1, 3> cosurf;           // Miller indices of the surface
  Arr2<double, 1, 3, 1, 3> rotm;       // column j: target axis j in crystal coordinates (loop)
  bool operator==(const Surfc&) const = default;
};

// Incident points.
struct Inip {
  int32_t iinip = 0;                      // read the incident-point file when not 0
  Text<12> finip;                         // its name
  Arr<double, 1, kMaxIncident> yinip;     // first lateral coordinate of start point i, Angstrom
  Arr<double, 1, kMaxIncident> zinip;     // second lateral coordinate of start point i, Angstrom
  bool operator==(const Inip&) const = default;
};

// Predamage profile.
struct Pvac0 {
  Arr<double, 1, kDepthBins> pvac0;  // predamage probability of depth interval i, 0..1
  int32_t ipred = 0;                 // read the predamage file when not 0
  Text<14> fpred;                    // its name
  bool operator==(const Pvac0&) const = default;
};

// Marker planes.
struct Markp {
  // markp(i, c): plane i; c = 1 depth (Angstrom), 2 energy bin width (eV),
  // 3 maximum energy (eV), 4 angle bin width (degrees), 5 maximum angle (degrees).
  Arr2<double, 1, kMaxMarkers, 1, 5> markp;
  int32_t imkf = 0;   // marker flag (0 after the first booking)
  int32_t nmark = 0;  // number of marker planes
  bool operator==(const Markp&) const = default;
};

struct Markf {
  Arr<Text<12>, 1, kMaxMarkers> markf;  // name of marker file i
  bool operator==(const Markf&) const = default;
};

// Splitting options.
struct Split1 {
  double sigdepth = 0.0;   // statistical-precision depth, Angstrom (loop, at the end)
  int32_t isplw = 0;       // splitting-weight option
  int32_t ispl = 0;        // splitting on when 1
  int32_t nsplv = 0;       // requested splitting depth, 0 automatic
  int32_t isigdepth = 0;   // distinct histories that define sigdepth
  bool operator==(const Split1&) const = default;
};

// Splitting set-up (all derived by the run input reader).
struct Split {
  double vz1 = 0.0;    // reference factor of the arrival intensity
  double vz2 = 0.0;    // rate of the weight ramp
  int32_t nsplmx = 0;  // largest splitting depth, 0..40
  int32_t ninit = 0;   // initial weight exponent
  int32_t inf = 0;     // always 0, printed
  bool operator==(const Split&) const = default;
};

// Empirical parameters of boron, phosphorus and arsenic ions (derived);
// am(k, 3): free-path factor, am(k, 4): variance of the free-path addition
// in amorphous mode. The other columns stay 0.
struct Am {
  Arr2<double, 1, kMaxSpecies, 1, 6> am;
  bool operator==(const Am&) const = default;
};

// ===========================================================================
// Built-in constants.
// ===========================================================================

// Screened-Coulomb potentials, indexed (term j = 1..5, potential 1..5):
// 1 Moliere, 2 universal (Ziegler, Biersack, Littmark), 3 Kr-C; columns 4
// and 5 and term 5 are zero. Phi(x) = sum of cv(j) exp(-bv(j) x), x in
// screening lengths. The order of the terms matters: term 1 seeds the
// closest-approach iteration.
struct Potenc {
  Arr2<double, 1, 5, 1, 5> cv = {
      0.35,   0.55,   0.10,    0.0,    0.0,  // Moliere
      0.5099, 0.2802, 0.02817, 0.1818, 0.0,  // universal
      0.191,  0.474,  0.335,   0.0,    0.0,  // Kr-C
  };
  Arr2<double, 1, 5, 1, 5> bv = {
      0.3,    1.2,    6.0,    0.0, 0.0,  // Moliere
      0.9423, 0.4028, 0.2016, 3.2, 0.0,  // universal
      0.279,  0.637,  1.919,  0.0, 0.0,  // Kr-C
  };
  // cca(1..5, iopt): the constants C1..C5 of the MAGIC scattering formula.
  Arr2<double, 1, 5, 1, 5> cca = {
      0.6743, 0.009611, 0.005175, 10.0,    6.314,    // Moliere
      0.9926, 0.01162,  0.007122, 14.81,   9.307,    // universal
      1.014,  0.2358,   0.126,    83550.0, 69350.0,  // Kr-C
  };
  bool operator==(const Potenc&) const = default;
};

// The program's pi, used wherever pi is used (the marker histograms alone
// convert to degrees with their own factor 57.29779).
struct Pi {
  double pi = 3.14159265;
  bool operator==(const Pi&) const = default;
};

// Version tag of the rerun file: a file with another tag is refused.
struct Version {
  Text<28> vers{"version 98/1D (03/00)"};  // 21 characters and 7 blanks
  bool operator==(const Version&) const = default;
};

// ===========================================================================
// Derived constants: the stopping table (built before the first history),
// the thermal displacement, and the generator state.
// ===========================================================================

// Stopping table: energy row I = 1..1000 (E_I = I e0(k)/1000), impact
// parameter row J = 1..41 (p_J = (J-1) pmax/40), species k.
struct Se {
  Arr2<double, 1, kTableEnergies, 1, kMaxSpecies> se;  // non-local stopping cross section, eV Angstrom^2
  Arr3<double, 1, kTableEnergies, 1, kTableImpact, 1, kMaxSpecies> seloc110;  // local loss per collision near a <110> axis, eV
  Arr3<double, 1, kTableEnergies, 1, kTableImpact, 1, kMaxSpecies> seloc;     // local loss per collision, all other ions, eV
  bool operator==(const Se&) const = default;
};

struct Zlattd {
  double zlattd = 0.0;  // mean-square thermal displacement, Angstrom^2 (the report turns it into its root)
  bool operator==(const Zlattd&) const = default;
};

// State of the random generator (lagged Fibonacci with a carry); zero until
// seeded or restored. Every value is a multiple of 2^-24, so all arithmetic
// on it is exact in 8-byte reals.
struct Raset1 {
  Arr<double, 1, 97> u;  // lag table, [0, 1)
  double c = 0.0;        // carry term
  double cd = 0.0;       // decrement of c: 7654321/16777216
  double cm = 0.0;       // modulus of c: 16777213/16777216
  int32_t i97 = 0;       // first lag index, 1..97
  int32_t j97 = 0;       // second lag index, 1..97
  bool operator==(const Raset1&) const = default;
};

// ===========================================================================
// Accumulators: filled by the ion histories, carried (mostly) by the rerun
// file, normalised in place by the reports. Depth histograms, 2-D maps and
// dechanneling statistics grow by multiples of the atom weight
// Wa = nat(k) * weight; the moment sums by multiples of the weight; the
// marker counters by 1 per crossing.
// ===========================================================================

// Depth histograms, storc(i, c), depth interval i:
//  1 vacancies (atoms), 2 damage energy (eV), 3 ionisation by the ions (eV),
//  4 ionisation by the recoils (eV), 5 phonons (eV), 6 recoils (atoms),
//  7..9 stopped ions of species 1..3, 10..12 path lengths of species 1..3,
//  13, 14 momentum deposition (electronic, nuclear; never filled).
struct Storc {
  Arr2<double, 1, kDepthBins, 1, 14> storc;
  bool operator==(const Storc&) const = default;
};

// Damage profile: 1..400 vacancy probability times atomic density, 401..800
// interstitial probability times atomic density (atoms/Angstrom^3).
struct Storc1 {
  Arr<double, 1, 2 * kDepthBins> storc1;
  bool operator==(const Storc1&) const = default;
};

// 2-D maps, depth row by lateral column.
struct Stor21 {
  Map2d vac2d;  // vacancies, atoms
  Map2d nuc2d;  // nuclear energy deposition, eV
  Map2d ele2d;  // electronic energy deposition, eV
  bool operator==(const Stor21&) const = default;
};

struct Stor22 {
  Map2d rec2d;  // recoils, atoms
  Map2d par2d;  // stopped ions, all species, atoms
  bool operator==(const Stor22&) const = default;
};

// Marker crossings whose azimuth lies in the half 180..360 degrees.
struct Storm1 {
  MarkerHist storm1;
  bool operator==(const Storm1&) const = default;
};

// Marker crossings whose azimuth lies in the half 0..180 degrees.
struct Stormc {
  MarkerHist stormc;
  bool operator==(const Stormc&) const = default;
};

// Channeling by entrance cell (ui, uj).
struct Chan {
  // chan(ui, uj, 1): ions stopped without dechanneling (integer part of a
  // weighted running sum); chan(ui, uj, 2): dechanneled ions (the report).
  // -1 marks a cell outside the symmetry region.
  Arr3<int32_t, -6, 6, -6, 6, 1, 2> chan;
  bool operator==(const Chan&) const = default;
};

// Dechanneling statistics.
struct Dechan {
  Arr2<double, 1, kDepthBins, 1, kMaxSpecies> dechf;  // dechanneling events by depth interval and species, atoms
  Arr3<double, 1, kDepthBins, -6, 6, -6, 6> dechmp;   // dechanneling events by depth interval and entrance cell, atoms
  CellMap<int32_t> dechmk;  // entrance-cell mask (-1 outside), then mean dechanneling depth in intervals (report)
  bool operator==(const Dechan&) const = default;
};

// Collision, backscattering and transmission counters. ncoll, nback and
// ntrans are integer parts of real running sums (Runsum).
struct Countc {
  int32_t ncoll = 0;                    // nuclear collisions, atoms
  Arr<int32_t, 1, kMaxSpecies> nback;   // backscattered atoms of species k
  int32_t ntrans = 0;                   // transmitted atoms, all species
  Arr<double, 1, kMaxSpecies> eback;    // energy of the backscattered atoms of species k, eV
  double etrans = 0.0;                  // energy of the transmitted atoms, eV
  double pback = 0.0;                   // momentum of backscattered atoms (never filled)
  double ptrans = 0.0;                  // momentum of transmitted atoms (never filled)
  bool operator==(const Countc&) const = default;
};

// Moment sums of the stopping points, sum(k, m), weighted by the trajectory
// weight: x, x^2, x^3, x^4, y^2, x y^2, x^2 y^2, y^4, PL, PL^2 (x depth,
// y first lateral coordinate, PL path length; Angstrom powers).
struct Sum {
  Arr2<double, 1, kMaxSpecies, 1, 10> sum;
  bool operator==(const Sum&) const = default;
};

// Distinct species-1 histories that entered depth interval i moving deeper
// (element 0 is never filled).
struct N2 {
  Arr<int32_t, 0, kDepthBins> n2;
  bool operator==(const N2&) const = default;
};

// Counters of the scattering calculation.
struct Iterc {
  int32_t icc = 0;    // nothing changes it (0 or the rerun file's value)
  int32_t icm = 0;    // scattering-angle calculations
  int32_t icmit = 0;  // closest-approach Newton passes
  bool operator==(const Iterc&) const = default;
};

// The seed as printed and carried: that of the first run of a chain of runs.
struct Rand {
  int32_t ixf = 0;
  bool operator==(const Rand&) const = default;
};

// Histories done (1) and nuclear collisions (2) when this run started.
struct Old {
  Arr<int32_t, 1, 2> old;
  bool operator==(const Old&) const = default;
};

// Real running sums behind the integer counters that grow by fractional
// weights: after every increment the counter is the integer part of its sum.
// The rerun file carries only the integer parts, so the history loop starts
// these sums from the counters and a continued run loses the fractions.
struct Runsum {
  Arr<double, 1, kMaxSpecies> floatib;  // behind nback(k), atoms
  double ftrans = 0.0;                  // behind ntrans, atoms
  double fcoll = 0.0;                   // behind ncoll (weighted collision count), atoms
  CellMap<double> flichf;               // behind chan(ui, uj, 1), atoms
  bool operator==(const Runsum&) const = default;
};

// The counter of a running sum: its integer part (truncated towards zero),
// held at the ends of the 4-byte range rather than converted past them (a
// sum that is not a number counts 0).
inline int32_t counter_of(double sum) {
  if (sum >= 2147483647.0) return 2147483647;
  if (!(sum > -2147483648.0)) return sum < 0.0 ? -2147483647 - 1 : 0;
  return static_cast<int32_t>(sum);
}

// One more count, or k more (k >= 0), of a 4-byte counter (icm, icmit, n2),
// held at 2147483647.
inline void count_one(int32_t& n) { n += n < 2147483647 ? 1 : 0; }
inline void count_on(int32_t& n, int32_t k) { n = n > 2147483647 - k ? 2147483647 : n + k; }

// ===========================================================================
// Report records: formed by the reports from the accumulators (start zero,
// not carried by the rerun file).
// ===========================================================================

// Depth-table results and profile totals.
struct Total {
  Arr<double, 1, kDepthBins> tion;  // electronic deposition of interval i, eV
  Arr<double, 1, kDepthBins> tnuc;  // nuclear deposition of interval i, eV
  int32_t nrow = 0;                 // rows of the depth table plus 1, at most 400
  double totp = 0.0;                // total of a normalised range profile (1/cw)
  double tote = 0.0;                // sum of tion
  double totn = 0.0;                // totph + totd
  double totv = 0.0;                // total vacancies
  double totr = 0.0;                // total recoils
  double totph = 0.0;               // total phonon energy
  double totii = 0.0;               // total ionisation by the ions
  double totri = 0.0;               // total ionisation by the recoils
  double totd = 0.0;                // total damage energy
  double totmn = 0.0;               // total nuclear momentum
  double totme = 0.0;               // total electronic momentum
  bool operator==(const Total&) const = default;
};

// Crossing sums of the marker planes.
struct Msum {
  Arr<int32_t, 1, kMaxMarkers> msumf;  // inward crossings of marker m
  Arr<int32_t, 1, kMaxMarkers> msumb;  // outward crossings of marker m
  Arr<int32_t, 1, kMaxMarkers> msumt;  // both
  bool operator==(const Msum&) const = default;
};

// ===========================================================================
// Working records of the stopping-table routines (kept between calls).
// ===========================================================================

// Normalisations of the local-loss profiles at the current energy and
// species, eV Angstrom^2: 1 profile with cex1, 2 with cex2, 3 the Firsov disc integral.
struct Senorm {
  Arr<double, 1, 3> senorm;
  bool operator==(const Senorm&) const = default;
};

// State of the cubic-spline routine.
struct Spappr {
  double d2beg = 0.0;  // second derivative prescribed at the first knot
  double d2end = 0.0;  // second derivative prescribed at the last knot
  double fint = 0.0;   // integral of the last spline built
  int32_t ierr = 0;    // last condition: 0 built, 1 < 4 knots, 2 knots not increasing, 3 above, 4 below the range
  int32_t nspl = 0;    // knots of the last spline built
  bool operator==(const Spappr&) const = default;
};

// ===========================================================================
// The whole run state.
// ===========================================================================
struct RunState {
  // Input settings.
  Inout inout;
  Inout1 inout1;
  Wrirea wrirea;
  Initc initc;
  Lamb lamb;
  Cex1 cex1;
  Dose dose;
  Idispl idispl;
  Latt latt;
  Pvacl pvacl;
  Traj traj;
  I110 i110;
  Inia inia;
  Div div;
  Projc projc;
  Cwidth cwidth;
  Optc optc;
  Ielstr ielstr;
  It it;
  Targc targc;
  Geomc geomc;
  Iz iz;
  Layer layer;
  Vfl vfl;
  Prol prol;
  Lambl lambl;
  Vfermc vfermc;
  Protoc protoc;
  Surfc surfc;
  Inip inip;
  Pvac0 pvac0;
  Markp markp;
  Markf markf;
  Split1 split1;
  Split split;
  Am am;

  // Built-in constants.
  Potenc potenc;
  Pi pi;
  Version version;

  // Derived constants and the generator.
  Se se;
  Zlattd zlattd;
  Raset1 raset1;

  // Accumulators.
  Storc storc;
  Storc1 storc1;
  Stor21 stor21;
  Stor22 stor22;
  Storm1 storm1;
  Stormc stormc;
  Chan chan;
  Dechan dechan;
  Countc countc;
  Sum sum;
  N2 n2;
  Iterc iterc;
  Rand rand;
  Old old;
  Runsum runsum;

  // Report records.
  Total total;
  Msum msum;

  // Working records of the stopping-table routines.
  Senorm senorm;
  Spappr spappr;

  bool operator==(const RunState&) const = default;
};

namespace detail {
extern RunState g_state;
}

// The run state of this program.
inline RunState& state() { return detail::g_state; }

// Makes the run state fresh: every record zero or blank, with its built-in values.
void reset();

}  // namespace rs
