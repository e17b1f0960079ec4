#include "vsk981/setup/in981.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "elemfn/elemfn.h"
#include "records/records.h"
#include "runstate/limits.h"
#include "runstate/runinput.h"
#include "runstate/runstate.h"
#include "vsk981/setup/ranmar.h"

namespace vsk {

namespace {

// One record of the run input file, in the layout of the shared record table.
template <class... A>
void rd(int unit, int no, A&&... vars) {
  rec::read(unit, rs::run_input_layout(no), std::forward<A>(vars)...);
}

// Ends the run on a count that the fixed tables cannot hold, or a value that
// would index a built-in table out of its range or leave a run value
// undefined, before anything further is read.
// The message names the record (and the repetition) and the value.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
  rec::fail("run input record " + where + ": " + what);
}

std::string num(int v) { return std::to_string(v); }
using vsk::num;  // and the reals' form, declared in in981.h

using rs::lim::kMaxHistories;
using rs::lim::kMaxIonMass;

// An atomic number of at least 1 (hydrogen) whose element number the rules can
// form, or the refusal. A fraction of a charge would barely scatter or slow
// the ion: a field read without its decimal point (E10.3 takes "2" as
// 0.002) gives a run that never ends.
void check_atomic_number(const std::string& where, const char* name, double z) {
  if (!rs::lim::atomic_number_from_one(z))
    refuse(where, std::string(name) + " = " + num(z) + " is not an atomic number of at least 1");
  if (!rs::lim::element_number_fits(z))
    refuse(where, std::string(name) + " = " + num(z) +
                      " is beyond the integer range of the element number (1.01 times the atomic number)");
}

// A quantity that must be above 0 (a mass, a density, a width, a length), or the refusal.
void check_positive(const std::string& where, const char* name, double v, const char* what) {
  if (!rs::lim::above_zero(v)) refuse(where, std::string(name) + " = " + num(v) + " is not " + what + " above 0");
}

// The mass of a target atom (substrate or layer component): above 0, and
// from the lightest atom to the heaviest.
void check_atom_mass(const std::string& where, const char* name, double m) {
  check_positive(where, name, m, "a mass");
  if (m < rs::lim::kMinAtomMass)
    refuse(where, std::string(name) + " = " + num(m) + " is below the " + num(rs::lim::kMinAtomMass) +
                      " u of the lightest atom (hydrogen)");
  if (!rs::lim::atom_mass(m))
    refuse(where, std::string(name) + " = " + num(m) + " exceeds the " + num(rs::lim::kMaxAtomMass) +
                      " u beyond the heaviest atom");
}

// An exponent factor of the local-loss profile, from 0 to ten times that of
// the Oen-Robinson profile.
void check_exponent_factor(const std::string& where, const char* name, double c) {
  if (c < 0.0)
    refuse(where, std::string(name) + " = " + num(c) + " is negative: the local loss would grow with the distance");
  if (!rs::lim::exponent_factor(c))
    refuse(where, std::string(name) + " = " + num(c) + " exceeds " + num(rs::lim::kMaxExponentFactor) +
                      ", ten times the exponent of the Oen-Robinson profile: the local loss would fall off within "
                      "the first steps of the stopping table's impact parameters");
}

// A lambda factor of the effective-charge stopping, from 0 to 10.
void check_lambda(const std::string& where, const char* name, double l) {
  if (!rs::lim::lambda_factor(l))
    refuse(where, std::string(name) + " = " + num(l) + " is not a lambda factor of the effective charge from 0 to " +
                      num(rs::lim::kMaxLambda) + " (the fits of the elements give 0.81 to 1.2)");
}

// The density of the substrate or a layer: above 0, and not beyond any solid.
void check_density(const std::string& where, const char* name, double rho) {
  check_positive(where, name, rho, "a density");
  if (!rs::lim::density(rho))
    refuse(where, std::string(name) + " = " + num(rho) + " exceeds the " + num(rs::lim::kMaxDensity) +
                      " g/cm^3 beyond any solid (the densest element, osmium, has 22.6)");
}

}  // namespace

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

void amset(int k) {
  rs::RunState& st = rs::state();
  const int n = static_cast<int>(1.01 * st.initc.z1(k));  // element number, a little below a whole number counts
  if (n != 15 && n != 5 && n != 33) return;
  const double e = st.initc.e0(k);  // eV
  const double ek = e / 1000.0;     // keV
  double a3 = 0.0;
  double a4 = 0.0;
  if (n == 15) {  // phosphorus
    const double s = 0.885 + 0.000375 * ek;
    if (s > 1.0) {
      a3 = 1.0;
      a4 = 0.0;
    } else {
      a3 = s;
      a4 = 0.07;
    }
  } else if (n == 5) {  // boron
    const double s = 0.93 - 0.000125 * ek;
    const double g = 0.075 * ef::pow(e / 1000000.0, 2);
    const double d = e < 10000.0 ? 0.0275 - g : 0.2 / ek + 0.0075 - g;
    const double f = std::max(0.0, d);
    if (s < 0.89) {
      a3 = 1.0 - 0.11 / ef::pow(e / 300000.0, 1.2);
      a4 = a3 > 0.97 ? 0.0 : f;
    } else {
      a3 = s;
      a4 = f;
    }
  } else {  // arsenic
    a3 = 0.94;
    a4 = 0.04;
  }
  // Above 160 keV the free-path factor ramps up towards 1.
  if (e > 160000.0) {
    const double t = (e - 160000.0) / 1000.0 * 0.0001 + a3;
    if (t > 1.0) {
      a3 = 1.0;
      a4 = 0.0;
    } else {
      a3 = t;
    }
  }
  st.am.am(k, 3) = a3;
  st.am.am(k, 4) = a4;
}

void splset() {
  rs::RunState& st = rs::state();
  const rs::Split1& s1 = st.split1;
  rs::Split& sp = st.split;
  sp.nsplmx = 0;
  if (s1.ispl == 1) {
    int depth = s1.nsplv;
    if (depth == 0) {
      // Automatic depth: enough levels for the halved weights to reach one
      // history of the dose step.
      depth = static_cast<int>(ef::log(0.5 * st.dose.ndose) / 0.6931471805599453 + 1.0);
    }
    sp.nsplmx = std::min(depth, 40);  // 41 levels of the split-copy stack, 0..40
  }
  sp.vz1 = 0.75;
  sp.ninit = 1;
  sp.inf = 0;
  const int m = st.pvacl.ipvacl;
  sp.vz2 = (s1.isplw == 1 && (m == 3 || m == 6)) ? 1.0 / st.dose.ndose : 10.0;
}

namespace {

// A file of the run that is in use: its unit, what it is, and where the run
// input file gives its unit.
struct UnitUse {
  int unit;
  std::string file;    // "the report B10S.OUT"
  const char* field;   // "iuout" (empty: the control line or a fixed unit)
  const char* record;  // "1"
  std::string where() const {
    if (*field == 0) return *record == 0 ? "fixed unit" : record;
    return std::string(field) + ", record " + record;
  }
};

std::string named(const char* what, std::string_view name) { return std::string(what) + " " + std::string(name); }

}  // namespace

void check_files() {
  const rs::RunState& st = rs::state();
  const rs::Optc& op = st.optc;
  const rs::Wrirea& rr = st.wrirea;
  const int nspec = std::clamp(st.initc.nspec, 0, rs::kMaxSpecies);
  const int nmark = op.imark == 2 ? std::clamp(st.markp.nmark, 0, rs::kMaxMarkers) : 0;
  const bool traj = st.traj.itraj != 0 && rr.irea != 1;  // not opened in a run that continues
  const bool rerun = rr.iwri != 0 || rr.irea != 0;
  const bool one_d = op.iplot != 0;
  const bool two_d = op.iplot != 0 && op.iprint != 0;  // once, under the first species' name
  const bool spectra = op.iplot != 0 && op.imark != 0;

  // Names: every file the run writes, and the rerun file it reads.
  auto blank = [](const std::string& where, const char* field, const std::string& why) {
    refuse(where, std::string(field) + " is blank, but " + why);
  };
  if (st.inout.fout.trimmed().empty()) blank("2", "fout", "the report is written in every run");
  if (rerun && rr.fnrr.trimmed().empty())
    blank("3", "fnrr", rr.iwri != 0 ? "the rerun file is written (iwri = " + num(rr.iwri) + ")"
                                    : "the rerun file is read (irea = " + num(rr.irea) + ")");
  for (int k = 1; k <= nspec; ++k) {
    const std::string where = "6 of species " + num(k);
    if (one_d && st.inout1.f1d(k).trimmed().empty())
      blank(where, "f1d", "the 1-D profile files are written (iplot = " + num(op.iplot) + " in record 16)");
    if (two_d && k == 1 && st.inout1.f2d(k).trimmed().empty())
      blank(where, "f2d", "the 2-D distribution file is written (iprint = " + num(op.iprint) + " and iplot = " +
                              num(op.iplot) + " in record 16)");
    if (spectra && st.inout1.fea(k).trimmed().empty())
      blank(where, "fea", "the energy-angle spectrum files are written (imark = " + num(op.imark) + " and iplot = " +
                              num(op.iplot) + " in record 16)");
  }
  if (traj && st.traj.trafj.trimmed().empty())
    blank("10", "trafj", "the trajectory file is written (itraj = " + num(st.traj.itraj) + ")");
  for (int i = 1; i <= nmark; ++i)
    if (st.markf.markf(i).trimmed().empty())
      blank("37 of marker plane " + num(i), "markf", "the marker files are written (imark = 2 in record 16)");

  // Units: each file in use on a unit of its own, none on the console.
  std::vector<UnitUse> uses;
  uses.push_back({st.inout.iuinp, named("the run input file", st.inout.finp.trimmed()), "", "control line"});
  uses.push_back({st.inout.iuout, named("the report", st.inout.fout.trimmed()), "iuout", "1"});
  if (one_d) uses.push_back({st.inout1.iu1d, "the 1-D profile files", "iu1d", "1"});
  if (two_d)
    uses.push_back({st.inout1.iu2d, named("the 2-D distribution file", st.inout1.f2d(1).trimmed()), "iu2d", "1"});
  if (spectra) uses.push_back({st.inout1.iuea, "the energy-angle spectrum files", "iuea", "1"});
  if (rerun) uses.push_back({rr.iunrr, named("the rerun file", rr.fnrr.trimmed()), "iunrr", "3"});
  // The incident-point and predamage files (units 14 and 15) are not among
  // them: the reader reads and closes them before the run connects any other
  // file, so their units are free again (the input dialog puts the rerun file
  // on unit 14).
  if (traj) uses.push_back({kUnitTrajectory, named("the trajectory file", st.traj.trafj.trimmed()), "", ""});
  for (int i = 1; i <= nmark; ++i)
    uses.push_back({kUnitMarker + i, named(("marker file " + num(i)).c_str(), st.markf.markf(i).trimmed()), "", ""});
  // The console: what is written there would land in the file (the control
  // line's unit is refused when the run input file is opened).
  for (const UnitUse& a : uses) {
    if (*a.field != 0 && (a.unit == rec::kStdin || a.unit == rec::kStdout))
      refuse(a.record, std::string(a.field) + " = " + num(a.unit) +
                           " is the console (standard input and output are units 5 and 6); " + a.file +
                           " needs another unit");
  }
  for (std::size_t i = 0; i < uses.size(); ++i)
    for (std::size_t j = i + 1; j < uses.size(); ++j)
      if (uses[i].unit == uses[j].unit)
        rec::fail("run refused: " + uses[i].file + " (" + uses[i].where() + ") and " + uses[j].file + " (" +
                  uses[j].where() + ") would share unit " + num(uses[i].unit));

  // Every file of the run: the files it writes, then those it reads (the
  // rerun file it reads is the one it writes, through its temporary file).
  struct FileUse {
    FileUse(std::string f, std::string n, std::string w)
        : file(std::move(f)), name(std::move(n)), where(std::move(w)) {}
    std::string file;   // "the report B10S.OUT"
    std::string name;   // empty: the control file, known by its connection to standard input
    std::string where;  // "fout, record 2"
    bool written = false;
    int unit = 0;                               // of a file written
    rec::Status status = rec::Status::Unknown;  // its open
    std::string renamed_to;                     // the name a written file is renamed to at the end, if any
  };
  std::vector<FileUse> files;
  auto add = [&files](const char* what, std::string_view name, std::string where) -> FileUse& {
    return files.emplace_back(named(what, name), std::string(name), std::move(where));
  };
  auto write = [&add](int unit, const char* what, std::string_view name, std::string where,
                      rec::Status status = rec::Status::Unknown) -> FileUse& {
    FileUse& f = add(what, name, std::move(where));
    f.written = true;
    f.unit = unit;
    f.status = status;
    return f;
  };
  const std::string rerun_name(rr.fnrr.trimmed());
  write(st.inout.iuout, "the report", st.inout.fout.trimmed(), "fout, record 2");
  for (int k = 1; k <= nspec; ++k) {
    const std::string rec6 = ", record 6 of species " + num(k);
    if (one_d) write(st.inout1.iu1d, "the 1-D profile file", st.inout1.f1d(k).trimmed(), "f1d" + rec6);
    if (two_d && k == 1)
      write(st.inout1.iu2d, "the 2-D distribution file", st.inout1.f2d(k).trimmed(), "f2d" + rec6);
    if (spectra) write(st.inout1.iuea, "the energy-angle spectrum file", st.inout1.fea(k).trimmed(), "fea" + rec6);
  }
  if (rerun) add("the rerun file", rerun_name, "fnrr, record 3");
  if (rr.iwri != 0)
    write(rr.iunrr, "the temporary rerun file", rerun_name + kRerunTemporary, "fnrr, record 3").renamed_to = rerun_name;
  if (traj)
    write(kUnitTrajectory, "the trajectory file", st.traj.trafj.trimmed(), "trafj, record 10", rec::Status::New);
  for (int i = 1; i <= nmark; ++i)
    write(kUnitMarker + i, ("marker file " + num(i)).c_str(), st.markf.markf(i).trimmed(),
          "markf, record 37 of marker plane " + num(i), rec::Status::New);
  files.emplace_back("the control file", "", "standard input");
  add("the run input file", st.inout.finp.trimmed(), "control line");
  if (st.inip.iinip != 0) add("the incident-point file", st.inip.finip.trimmed(), "finip, record 35");
  if (st.pvac0.ipred != 0) add("the predamage file", st.pvac0.fpred.trimmed(), "fpred, record 35");

  // The file system: every file the run writes, under the name it is written
  // under, must be one the open and the writes after the last history can
  // make (and the rerun file one its temporary file can replace); found only
  // then, the histories would be lost.
  for (const FileUse& f : files) {
    if (!f.written) continue;
    rec::check_writable(f.unit, f.name, f.status);
    if (!f.renamed_to.empty()) rec::check_replaceable(f.unit, f.renamed_to);
  }

  // One file under two names: what the run writes under one would replace
  // what it reads or writes under the other.
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      const FileUse& a = files[i];
      const FileUse& b = files[j];
      const bool one = a.name.empty()   ? rec::same_file(rec::kStdin, b.name)
                       : b.name.empty() ? rec::same_file(rec::kStdin, a.name)
                                        : rec::same_file(a.name, b.name);
      if (one)
        rec::fail("run refused: " + a.file + " (" + a.where + ") and " + b.file + " (" + b.where + ") are one file");
    }
}

// Every impact parameter the run can draw must stay within the reach of the
// potential (a term of the screening function left at the closest
// approach), or the scattering angle is not a number: in the crystal up to
// the collision radius, in amorphous mode (the layers, and the substrate
// when damage models 3 to 6 make it amorphous) up to the mean atomic
// distance over sqrt(pi).
void check_reach() {
  const rs::RunState& st = rs::state();
  const int iopt = st.optc.iopt;
  const double reach = rs::lim::reach(st.potenc, iopt, st.it.nexp);
  auto refuse_beyond = [&](int k, const std::string& where, const std::string& why, double p, double a) {
    rec::fail("run refused: species " + num(k) + " meets " + where + " at impact parameters up to " + num(p) +
              " Angstrom (" + why + "), " + num(p / a) + " screening lengths of " + num(a) + " Angstrom, beyond the " +
              num(reach) +
              " within which a term of the potential is left (iopt = " + num(iopt) + ", nexp = " + num(st.it.nexp) +
              "; a term exp(-bv r) counts as 0 for bv r above " + num(rs::lim::kTermCut) +
              "): the scattering angle would not be a number");
  };
  const rs::Layer& ly = st.layer;
  const double rcut = rs::lim::collision_radius(st.iz.iz, st.latt.alat);
  const int m = st.pvacl.ipvacl;
  const int first = m >= 3 && m <= 6 ? 1 : 2;
  for (int k = 1; k <= st.initc.nspec; ++k) {
    const double z1 = st.initc.z1(k);
    const double a = rs::lim::screening_length(z1, st.targc.z, iopt);
    if (!rs::lim::within_reach(rcut, a, reach))
      refuse_beyond(k, "the substrate atoms",
                    "the collision radius for alat = " + num(st.latt.alat) + " and iz = " + num(st.iz.iz), rcut, a);
    for (int l = first; l <= ly.nlayer; ++l) {
      const double pmax = rs::lim::amorphous_pmax(
          ly.rhol(l), ly.ncl(l), [&](int j) { return ly.tl(l, j); }, [&](int j) { return ly.mtl(l, j); }, st.pi.pi);
      for (int j = 1; j <= ly.ncl(l); ++j) {
        const double al = rs::lim::screening_length(z1, ly.zll(l, j), iopt);
        if (!rs::lim::within_reach(pmax, al, reach))
          refuse_beyond(k, "component " + num(j) + " of layer position " + num(l),
                        "the mean atomic distance over sqrt(pi) for " + std::string(l == 1 ? "rho" : "rhol") + " = " +
                            num(ly.rhol(l)) + " g/cm^3",
                        pmax, al);
      }
    }
  }
}

void in981() {
  rs::RunState& st = rs::state();
  const int u = st.inout.iuinp;
  // Units 5 and 6 are the console: the run input file connected there would
  // take the console lines and be cut back by them.
  if (u == rec::kStdin || u == rec::kStdout)
    rec::fail("control line: unit " + std::to_string(u) +
              " is the console (standard input and output are units 5 and 6); the run input file " +
              std::string(st.inout.finp.trimmed()) + " needs another unit");
  rec::open(u, st.inout.finp.view(), rec::Status::Old);
  rec::write(rec::kStdout, "(10X,'start in981')");
  rec::write(rec::kStdout, "(10X,'reading from input file',5X,A14)", st.inout.finp);

  // Files, rerun switches and the ion.
  rd(u, 1, st.inout.iuout, st.inout1.iu1d, st.inout1.iu2d, st.inout1.iuea);
  rd(u, 2, st.inout.fout);
  rd(u, 3, st.wrirea.iunrr, st.wrirea.fnrr, st.wrirea.iwri, st.wrirea.irea, st.wrirea.nprog);
  // -1 is the mark the history loop gives a refused rerun file: read from the
  // file it would read the rerun file and then simulate nothing.
  if (st.wrirea.irea == -1)
    refuse("3", "irea = -1 is the mark of a refused rerun file; 0 starts a new run, any other value continues one");
  double eion = 0.0;  // energy of the whole ion, eV
  rd(u, 4, st.initc.nspec, eion, st.initc.resv);
  check_positive("4", "eion", eion, "an ion energy");
  if (!rs::lim::ion_energy(eion))
    refuse("4", "eion = " + num(eion) + " eV is below the " + num(rs::lim::kMinIonEnergy) +
                    " eV under which no binary collision takes place (the target atoms are bound by a few eV)");
  const int nspec = st.initc.nspec;
  if (nspec > rs::kMaxSpecies)
    refuse("4", "nspec = " + num(nspec) + " exceeds the " + num(rs::kMaxSpecies) + " ion species the tables hold");
  if (nspec < 1) refuse("4", "nspec = " + num(nspec) + " leaves the ion without a species");

  double s = 0.0;  // mass of the whole ion, amu
  for (int k = 1; k <= nspec; ++k) {
    rd(u, 5, st.initc.nat(k), st.initc.z1(k), st.initc.m1(k));
    s += st.initc.nat(k) * st.initc.m1(k);
  }
  if (s == 0.0)
    refuse("5", "nat x m1 summed over the " + num(nspec) + " species is 0, which leaves no species energy");
  for (int k = 1; k <= nspec; ++k) {
    const std::string where = "5 of species " + num(k);
    if (!rs::lim::atoms(st.initc.nat(k)))
      refuse(where, "nat = " + num(st.initc.nat(k)) + " is not a number of atoms of at least 1");
    check_atomic_number(where, "z1", st.initc.z1(k));
    check_positive(where, "m1", st.initc.m1(k), "a mass");
    if (st.initc.m1(k) < rs::lim::kMinIonMass)
      refuse(where, "m1 = " + num(st.initc.m1(k)) + " is below the " + num(rs::lim::kMinIonMass) +
                        " u of the lightest ion (hydrogen)");
    // The energy an ion can give a lattice atom falls with its mass as
    // 4 m1 m2 / (m1 + m2)^2; far beyond the heaviest atom (about 300 u) it
    // vanishes beside the ion's own energy, which then never falls.
    if (st.initc.m1(k) > kMaxIonMass)
      refuse(where, "m1 = " + num(st.initc.m1(k)) + " exceeds the " + num(kMaxIonMass) +
                        " u of any ion: it would give the target atoms next to nothing and never stop");
  }
  if (!rs::lim::energy_per_mass(eion, s))
    refuse("4", "eion = " + num(eion) + " eV is " + num(eion / s) + " eV per u of the ion's " + num(s) +
                    " u, beyond the " + num(rs::lim::kMaxEnergyPerMass) +
                    " eV per u (10 MeV per nucleon) up to which the collisions are non-relativistic and the "
                    "proton-stopping fits hold");
  for (int k = 1; k <= nspec; ++k) {
    st.initc.e0(k) = eion * st.initc.m1(k) / s;  // the atoms of a molecule share its velocity
    rd(u, 6, st.inout1.f1d(k), st.inout1.f2d(k), st.inout1.fea(k));
    rd(u, 7, st.lamb.alamb(k), st.cex1.cex1(k), st.cex1.cex2(k));
    // A negative exponent factor makes the local-loss profile grow with the
    // distance from the atom, past the range of the reals; a very large one
    // makes it fall off before the stopping table's impact parameters see it.
    const std::string w7 = "7 of species " + num(k);
    check_exponent_factor(w7, "cex1", st.cex1.cex1(k));
    check_exponent_factor(w7, "cex2", st.cex1.cex2(k));
    check_lambda(w7, "alamb", st.lamb.alamb(k));
    st.lambl.alambl(1, k) = st.lamb.alamb(k);
    amset(k);
  }

  // Damage accumulation and trajectory file.
  int idef_file = 0;  // the file's value is not used: the damage model decides
  rd(u, 8, st.dose.dose, st.dose.ndose, st.dose.nhh, idef_file, st.idispl.idispl);
  rd(u, 9, st.pvacl.ipvacl, st.pvacl.pvacl, st.pvacl.pvacl1);
  // Models 2, 3, 5 and 6 take pvacl of the counted damage and compare with
  // pvacl1: both are fractions (a probability of damage), or the damage
  // probabilities leave the range of the reals.
  if (rs::lim::model_uses_factors(st.pvacl.ipvacl)) {
    const std::string model = " (ipvacl = " + num(st.pvacl.ipvacl) + ")";
    if (!rs::lim::fraction(st.pvacl.pvacl))
      refuse("9", "pvacl = " + num(st.pvacl.pvacl) + " is not a factor of the damage model from 0 to 1" + model);
    if (!rs::lim::fraction(st.pvacl.pvacl1))
      refuse("9", "pvacl1 = " + num(st.pvacl.pvacl1) + " is not a critical value of the damage model from 0 to 1" +
                      model);
  }
  rd(u, 10, st.traj.itraj, st.traj.ntraj, st.traj.ntrcl, st.traj.trafj, st.traj.xdl, st.traj.xdh,
     st.i110.i110);
  st.latt.idef = st.pvacl.ipvacl < 0 ? 1 : 2;  // damage models also search the interstitial sites

  // Statistics and the generator; a continued run takes the generator's
  // state from its rerun file instead.
  rd(u, 11, st.initc.ix0, st.initc.nh);
  // Without damage accumulation nh is the number of histories of the run in
  // all; a new run below 1 would follow one ion all the same (a continued
  // run is held against its rerun file's count when that is read).
  if (st.wrirea.irea == 0 && st.pvacl.ipvacl < 0 && st.initc.nh < 1)
    refuse("11", "nh = " + num(st.initc.nh) +
                     " is below 1: nh counts every history of the run, those of a rerun file included");
  if (st.wrirea.irea == 0) rmarin(st.initc.ix0);

  // Beam, motion, histograms, switches, potential, lattice, substrate.
  st.div.thcal = 0.0;
  rd(u, 12, st.inia.theta0, st.inia.phi0, st.div.thdiv);
  // The beam's angles are taken in radians: beyond the reals there they give no direction.
  for (auto [name, v] : {std::pair{"theta0", st.inia.theta0}, {"phi0", st.inia.phi0}, {"thdiv", st.div.thdiv}})
    if (!std::isfinite(v * st.pi.pi / 180.0))
      refuse("12", std::string(name) + " = " + num(v) + " degrees is beyond the range of the reals in radians");
  rd(u, 13, st.projc.tmin, st.projc.chi2w, st.projc.elvw);
  // elvw is the reciprocal of the largest relative electronic loss accepted
  // per free path, a loss above 0; the report prints that loss, 1/elvw (0
  // would print as Inf, -0 as -Inf).
  if (!(st.projc.elvw > 0.0))
    refuse("13", "elvw = " + num(st.projc.elvw) +
                     " is not above 0: it is the reciprocal of the largest relative electronic loss per free path, "
                     "which the report prints as ELVW");
  rd(u, 14, st.projc.ec1, st.projc.xc1, st.projc.yc1, st.projc.zc1, st.projc.fproj);
  rd(u, 15, st.cwidth.cw, st.cwidth.cwh, st.cwidth.cwsc, st.cwidth.cwhsc);
  check_positive("15", "cw", st.cwidth.cw, "a depth interval width");
  auto wide = [](const char* what) {
    return " Angstrom (1 cm): the " + std::string(what) + " intervals would reach far beyond the range of any ion";
  };
  if (!rs::lim::interval_width(st.cwidth.cw))
    refuse("15", "cw = " + num(st.cwidth.cw) + " exceeds the " + num(rs::lim::kMaxIntervalWidth) + wide("400 depth"));
  rd(u, 16, st.optc.iprint, st.optc.idam, st.optc.inorm, st.optc.iplot, st.optc.imark, st.optc.imasel,
     st.optc.ipls);
  // The lateral intervals of the 2-D statistics (a width not above 0 is
  // refused before the first history, with the other 2-D checks).
  if (st.optc.iprint != 0 && st.cwidth.cwh > rs::lim::kMaxIntervalWidth)
    refuse("15", "cwh = " + num(st.cwidth.cwh) + " exceeds the " + num(rs::lim::kMaxIntervalWidth) + wide("lateral") +
                     " (iprint = " + num(st.optc.iprint) + " in record 16)");
  if (st.optc.ipls < 1 || st.optc.ipls > 4)
    refuse("16", "ipls = " + num(st.optc.ipls) + " is not one of the free-path options 1 to 4 of the crystal mode");
  rd(u, 17, st.optc.iopt, st.optc.iopt1, st.ielstr.ielstr, st.ielstr.itau);
  if (st.optc.iopt < 1 || st.optc.iopt > 3)
    refuse("17", "iopt = " + num(st.optc.iopt) + " is not one of the potentials 1 to 3 the tables hold");
  rd(u, 18, st.it.precr, st.it.nexp);
  if (st.it.nexp < 1 || st.it.nexp > 5)
    refuse("18", "nexp = " + num(st.it.nexp) + " is not one of the 1 to 5 screening terms the potential table holds");
  // A precision of 0 is never met: every closest-approach iteration would run
  // to its bound of passes, the stopping table alone for minutes.
  if (!rs::lim::above_zero(st.it.precr))
    refuse("18", "precr = " + num(st.it.precr) + " is not a relative precision above 0");
  // A Newton step is rounded at a few times the spacing of doubles (2.2e-16
  // relative): a finer precision is met only by chance, and the iterations
  // would run to their bound of passes at every collision.
  if (!rs::lim::precision(st.it.precr))
    refuse("18", "precr = " + num(st.it.precr) + " is finer than the " + num(rs::lim::kMinPrecision) +
                     " the closest-approach iteration can meet in double arithmetic (its steps are rounded at a "
                     "few times 2.2e-16)");
  rd(u, 19, st.latt.ltype, st.latt.alat);
  if (st.latt.ltype < 1 || st.latt.ltype > 4)
    refuse("19", "ltype = " + num(st.latt.ltype) + " is not one of the lattice types 1 to 4 the site tables hold");
  check_positive("19", "alat", st.latt.alat, "a lattice constant");
  rd(u, 20, st.targc.rho, st.geomc.tt);
  check_density("20", "rho", st.targc.rho);
  rd(u, 21, st.targc.z, st.targc.mt, st.targc.ck, st.targc.cex, st.targc.elsc, st.targc.t, st.targc.td);
  check_atomic_number("21", "z", st.targc.z);
  check_atom_mass("21", "mt", st.targc.mt);
  // The weights elsc and 1 - elsc of the non-local and local loss: outside
  // 0..1 one of them is negative, an energy gain that may never end.
  if (!rs::lim::weight(st.targc.elsc))
    refuse("21", "elsc = " + num(st.targc.elsc) + " is not a weight of the non-local electronic loss from 0 to 1");
  if (!rs::lim::temperature(st.targc.t)) refuse("21", "t = " + num(st.targc.t) + " is a temperature below 0 K");
  // Above 10000 K the lattice is static and the Debye temperature is not used.
  if (st.targc.t <= 10000.0 && !(st.targc.td > 0.0))
    refuse("21", "td = " + num(st.targc.td) + " is not a Debye temperature above 0 (t = " + num(st.targc.t) +
                     " is not above the 10000 K of the static lattice)");
  rd(u, 22, st.iz.iz, st.iz.inn);
  rd(u, 23, st.targc.ed, st.targc.ef);
  if (st.optc.idam != 0 && !(st.targc.ed > 0.0))
    refuse("23", "ed = " + num(st.targc.ed) + " is not a displacement energy above 0 (idam = " + num(st.optc.idam) +
                     " in record 16)");
  int nam = 0;  // amorphous layers
  rd(u, 24, nam);
  if (nam > rs::kMaxLayerPos - 1)
    refuse("24", num(nam) + " amorphous layers exceed the " + num(rs::kMaxLayerPos - 1) + " the tables hold");
  if (nam < 0)
    refuse("24", num(nam) + " amorphous layers, a negative count, leave no layer position for the substrate");
  rs::Layer& ly = st.layer;
  ly.nlayer = nam + 1;

  // Amorphous layers from the surface down, positions 2..nlayer.
  for (int l = 2; l <= ly.nlayer; ++l) {
    rd(u, 25, ly.ttl(l), ly.ncl(l), ly.rhol(l));
    const std::string pos = " of layer position " + num(l);
    const int ncl = ly.ncl(l);
    if (ncl > rs::kMaxComp)
      refuse("25 of layer position " + num(l), "ncl = " + num(ncl) + " exceeds the " + num(rs::kMaxComp) +
                     " components the tables hold");
    if (ncl < 1)
      refuse("25 of layer position " + num(l), "ncl = " + num(ncl) + " leaves the layer without a component");
    if (!rs::lim::thickness(ly.ttl(l))) refuse("25" + pos, "ttl = " + num(ly.ttl(l)) + " is a negative thickness");
    check_density("25" + pos, "rhol", ly.rhol(l));
    for (int k = 1; k <= nspec; ++k) {
      rd(u, 26, st.lambl.alambl(l, k));
      check_lambda("26 of layer position " + num(l) + ", species " + num(k), "alambl", st.lambl.alambl(l, k));
    }
    for (int j = 1; j <= ncl; ++j) {
      rd(u, 27, ly.tl(l, j), ly.zll(l, j), ly.mtl(l, j));
      const std::string comp = "27" + pos + ", component " + num(j);
      if (!rs::lim::share(ly.tl(l, j))) refuse(comp, "tl = " + num(ly.tl(l, j)) + " is a negative share of the layer");
      check_atomic_number(comp, "zll", ly.zll(l, j));
      check_atom_mass(comp, "mtl", ly.mtl(l, j));
      rd(u, 28, st.vfl.vfl(l, j));
      check_positive("28" + pos + ", component " + num(j), "vfl", st.vfl.vfl(l, j), "a Fermi velocity");
      rd(u, 29, st.prol.prol(l, j, 13));
      for (int m = 1; m <= 12; ++m) rd(u, 30, st.prol.prol(l, j, m));
    }
    double share = 0.0;
    for (int j = 1; j <= ncl; ++j) share += ly.tl(l, j);
    if (!rs::lim::composition(share))
      refuse("27" + pos, "tl summed over the " + num(ncl) + " components is " +
                             (share > 0.0 ? "beyond the range of the reals, which leaves the layer without fractions"
                                          : "0, which leaves the layer without a composition"));
  }

  // Layer position 1 is the crystalline substrate.
  ly.ttl(1) = 0.0;
  ly.ncl(1) = 1;
  ly.rhol(1) = st.targc.rho;
  ly.tl(1, 1) = 1.0;
  ly.zll(1, 1) = st.targc.z;
  ly.mtl(1, 1) = st.targc.mt;
  rd(u, 31, st.vfermc.vfermc);
  check_positive("31", "vfermc", st.vfermc.vfermc, "a Fermi velocity");
  rd(u, 32, st.protoc.protoc(13));
  for (int m = 1; m <= 12; ++m) rd(u, 33, st.protoc.protoc(m));
  st.vfl.vfl(1, 1) = st.vfermc.vfermc;
  for (int m = 1; m <= rs::kStopCoef; ++m) st.prol.prol(1, 1, m) = st.protoc.protoc(m);

  // Surfaces, optional input files, marker planes.
  rd(u, 34, st.surfc.es1, st.surfc.es2, st.surfc.cosurf(1), st.surfc.cosurf(2), st.surfc.cosurf(3));
  rd(u, 35, st.inip.iinip, st.inip.finip, st.pvac0.ipred, st.pvac0.fpred);
  if (st.inip.iinip != 0 && st.initc.nh > rs::kMaxIncident)
    refuse("11", "nh = " + num(st.initc.nh) + " exceeds the " + num(rs::kMaxIncident) +
                   " incident points the tables hold (iinip = " + num(st.inip.iinip) + " in record 35)");
  if (st.optc.imark != 0) {
    rd(u, 36, st.markp.nmark, st.markp.imkf);
    const int nmark = st.markp.nmark;
    if (nmark > rs::kMaxMarkers)
      refuse("36", "nmark = " + num(nmark) + " exceeds the " + num(rs::kMaxMarkers) + " marker planes the tables hold");
    for (int i = 1; i <= nmark; ++i) {
      rs::Arr2<double, 1, rs::kMaxMarkers, 1, 5>& mp = st.markp.markp;
      rd(u, 37, mp(i, 1), mp(i, 2), mp(i, 3), mp(i, 4), mp(i, 5), st.markf.markf(i));
      const double depth = mp(i, 1);
      mp(i, 1) *= st.latt.alat;  // depth: lattice constants in the file, Angstrom here
      if (!std::isfinite(mp(i, 1)))
        refuse("37 of marker plane " + num(i), "the depth " + num(depth) +
                                                   " lattice constants is beyond the range of the reals in Angstrom "
                                                   "(alat = " + num(st.latt.alat) + ")");
    }
  }

  // Splitting.
  rd(u, 38, st.split1.isplw, st.split1.ispl, st.split1.nsplv, st.split1.isigdepth);
  if (st.split1.ispl == 1 && st.split1.nsplv == 0 && st.dose.ndose < 1)
    refuse("8", "ndose = " + num(st.dose.ndose) +
                  " gives no automatic splitting depth (ispl = 1 and nsplv = 0 in record 38 need ndose of at least 1)");
  splset();
  // The histories of a new run must be countable (a continued run adds those
  // of its rerun file, which the rerun reader tests).
  if (st.pvacl.ipvacl < 0 && st.initc.nh > kMaxHistories)
    refuse("11", "nh = " + num(st.initc.nh) + " exceeds the " + num(kMaxHistories) + " histories a run can count");
  if (st.pvacl.ipvacl >= 0 && std::fabs(double(st.dose.ndose) * st.dose.nhh) > kMaxHistories)
    rec::fail("run refused: damage accumulation (ipvacl = " + num(st.pvacl.ipvacl) + "): ndose x nhh = " +
              num(st.dose.ndose) + " x " + num(st.dose.nhh) + " histories are beyond the " + num(kMaxHistories) +
              " a run can count");
  check_files();

  rec::close(u);
  rec::write(rec::kStdout, "(10X,'input file closed')");

  if (st.inip.iinip != 0) inipnt();
  if (st.pvac0.ipred != 0) inpred();
  rec::write(rec::kStdout, "(10X,'end in981')");
}

}  // namespace vsk
