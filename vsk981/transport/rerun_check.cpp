// The state read from a rerun file, against what runs of this simulator
// leave in it.
//
// A chain of runs (a first run and the runs that continue it) restarts its
// weighted counters from their integer parts, so each continued run may lose
// up to one history of weight and the fractions of the other counters; and
// each run follows at least one history more than the run before (nh counts
// every history, a damage run at least ndose x nhh >= 1 more). So a chain
// whose rerun file says nhdone histories has started at most 2 nhdone
// histories of weight (one more is left for files of runs that followed one
// history and counted none). Values written with 8 significant digits
// (E15.8) are rounded once per run of the chain; the comparisons of such
// values allow for that with a relative margin far beyond any chain of runs.
#include "vsk981/transport/rerun_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/setup/ranmar_orbit.h"

namespace tr {

void refuse_rerun(const std::string& condition, int unit, const std::string& name) {
  rec::fail(condition + ", unit " + std::to_string(unit) + ", file " + name);
}

std::string rerun_value(double v) {
  char b[40];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    if (std::strtod(b, nullptr) == v) break;
  }
  return b;
}

namespace {

constexpr double kRounded = 1e-4;  // relative margin of values that pass through 8-digit fields
constexpr double kSums = 1e-6;     // relative margin of the moment sums, kept to the last digit
constexpr std::int32_t kFull = 32767;  // a marker counter stays here

std::string i2s(long long v) { return std::to_string(v); }
std::string v2s(double v) { return rerun_value(v); }
// The name of a value with its indices, "storc(12, 3)", formed only for a
// message (the checks pass over some hundred thousand values).
class At {
 public:
  At(const char* name, std::initializer_list<int> at) : name_(name) {
    for (int i : at) at_[n_++] = i;
  }
  std::string str() const {
    std::string s = std::string(name_) + "(";
    for (int k = 0; k < n_; ++k) s += (k != 0 ? ", " : "") + i2s(at_[k]);
    return s + ")";
  }

 private:
  const char* name_;
  int at_[4] = {};
  int n_ = 0;
};

std::string text(const std::string& s) { return s; }
std::string text(const At& a) { return a.str(); }
std::string idx(const char* name, std::initializer_list<int> at) { return At(name, at).str(); }

bool close_to(double a, double b, double margin) {
  return std::fabs(a - b) <= margin * std::max(std::fabs(a), std::fabs(b));
}

class Checker {
 public:
  Checker(int unit, const std::string& name, std::int32_t nhdone, bool dechanneling)
      : unit_(unit), name_(name), nhdone_(nhdone), dechanneling_(dechanneling), st_(rs::state()) {
    nspec_ = std::clamp(st_.initc.nspec, 1, rs::kMaxSpecies);
    for (int k = 1; k <= nspec_; ++k) {
      natom_ += st_.initc.nat(k);
      most_atoms_ = std::max(most_atoms_, st_.initc.nat(k));
    }
    started_ = static_cast<double>(natom_) * (2.0 * nhdone_ + 1.0);
    // No atom has more than the largest initial energy of a species; at a
    // face it leaves or stops at, the surface binding energy is booked once
    // more (of either sign).
    double e0 = 0.0;
    for (int k = 1; k <= nspec_; ++k) e0 = std::max(e0, st_.initc.e0(k));
    brought_ = (e0 + std::fabs(st_.surfc.es1) + std::fabs(st_.surfc.es2)) * started_;
  }

  void run() {
    generator();
    scattering_counters();
    depth_histograms();
    moment_sums();
    leaving_atoms();
    history_counts();
    if (dechanneling_) dechanneling();
    if (st_.optc.iprint != 0) maps();
    if (st_.optc.imark != 0) markers();
    damage_profile();
  }

 private:
  [[noreturn]] void fail(const std::string& condition) const { refuse_rerun(condition, unit_, name_); }

  template <class Name>
  void finite(const Name& what, double v) const {
    if (!std::isfinite(v)) fail(text(what) + " = " + v2s(v) + ", not a finite value");
  }
  template <class Name>
  void not_negative(const Name& what, double v) const {
    if (!(v >= 0.0)) fail(text(what) + " = " + v2s(v) + " below 0");
  }
  // An energy booked by the atoms of the chain: no more than they brought.
  template <class Name>
  void energy_within(const Name& what, double v) const {
    if (std::fabs(v) > brought_ * (1.0 + kRounded))
      fail(text(what) + " = " + v2s(v) + " eV, beyond the " + v2s(brought_) + " eV that the atoms of 2 nhdone + 1 = " +
           i2s(2LL * nhdone_ + 1) + " ions can have brought");
  }
  template <class Name>
  void beyond_species(const Name& what, double v, int k) const {
    if (v != 0.0)
      fail(text(what) + " = " + v2s(v) + " for species " + i2s(k) + ", beyond the " + i2s(nspec_) +
           " species of the run");
  }

  // Records 2 to 4 with record 8: the state of the generator seeded with ixf
  // after the numbers the chain has drawn.
  void generator() const {
    std::uint64_t n = 0;
    if (vsk::ranmar_draws(st_.rand.ixf, st_.raset1, n)) return;
    char b[16];
    std::snprintf(b, sizeof b, "%.3g", static_cast<double>(vsk::kOrbitDraws));
    fail("generator state off the sequence of the seed ixf = " + i2s(st_.rand.ixf) +
         " (no number of draws below " + b + " gives it)");
  }

  // Record 6.
  void scattering_counters() const {
    const rs::Iterc& it = st_.iterc;
    if (it.icc != 0) fail("icc = " + i2s(it.icc) + ", a counter that no run changes (0)");
    if (it.icm < 0) fail("icm = " + i2s(it.icm) + " below 0");
    if (it.icmit < it.icm)
      fail("icmit = " + i2s(it.icmit) + " below icm = " + i2s(it.icm) +
           ": every scattering-angle calculation makes at least one pass of the closest-approach iteration");
  }

  // Record 10.
  void depth_histograms() {
    const auto& sc = st_.storc.storc;
    for (int i = 1; i <= rs::kDepthBins; ++i) {
      for (int c = 1; c <= 12; ++c) {
        const At at("storc", {i, c});
        finite(at, sc(i, c));
        // Vacancies, recoils, stopped atoms and path lengths count atom
        // weights; the energy columns may take a transfer or a surface
        // binding energy below 0.
        if (c == 1 || c >= 6) not_negative(at, sc(i, c));
        if (c >= 2 && c <= 5) energy_within(at, sc(i, c));
      }
      if (sc(i, 1) != sc(i, 6))
        fail(idx("storc", {i, 1}) + " = " + v2s(sc(i, 1)) + " vacancies and " + idx("storc", {i, 6}) + " = " +
             v2s(sc(i, 6)) + " recoils differ: every displacement books both alike");
      for (int k = nspec_ + 1; k <= rs::kMaxSpecies; ++k) {
        beyond_species(At("storc", {i, 6 + k}), sc(i, 6 + k), k);
        beyond_species(At("storc", {i, 9 + k}), sc(i, 9 + k), k);
      }
    }
    for (int k = 1; k <= nspec_; ++k) {
      double by_depth = 0.0, by_path = 0.0;
      for (int i = 1; i <= rs::kDepthBins; ++i) {
        by_depth += sc(i, 6 + k);
        by_path += sc(i, 9 + k);
      }
      if (!close_to(by_depth, by_path, kRounded))
        fail("species " + i2s(k) + ": " + v2s(by_depth) + " atoms stopped by their depth (storc column " +
             i2s(6 + k) + ") and " + v2s(by_path) + " by their path length (column " + i2s(9 + k) +
             "): every stopped atom is booked in both");
      stopped_[k] = by_depth;
      stopped_all_ += by_depth;
    }
  }

  // Record 7: sums of w x, w x^2, ... over the stopping points, each term with
  // the trajectory's weight w; their total weight is the species' stopped
  // atoms over nat. By Cauchy and Schwarz, (sum w f g)^2 <= (sum w f^2)(sum w g^2).
  void moment_sums() const {
    const auto& sm = st_.sum.sum;
    for (int k = 1; k <= rs::kMaxSpecies; ++k) {
      for (int m = 1; m <= 10; ++m) finite(At("sum", {k, m}), sm(k, m));
      if (k > nspec_) {
        for (int m = 1; m <= 10; ++m) beyond_species(At("sum", {k, m}), sm(k, m), k);
        continue;
      }
      for (int m : {2, 4, 5, 7, 8, 10})
        if (!(sm(k, m) >= 0.0)) fail(idx("sum", {k, m}) + " = " + v2s(sm(k, m)) + " below 0, a sum of even powers");
      if (!(sm(k, 9) >= 0.0)) fail(idx("sum", {k, 9}) + " = " + v2s(sm(k, 9)) + " below 0, a sum of path lengths");
      const double w = stopped_[k] / st_.initc.nat(k);
      auto bound = [&](int a, int b, int c) {
        const double lhs = sm(k, a) * sm(k, a);
        const double f = sm(k, b), g = c == 0 ? w : sm(k, c);
        const double margin = c == 0 ? kRounded : kSums;
        if (lhs <= f * g * (1.0 + margin) + 1e-300) return;
        const std::string second =
            c == 0 ? "the stopped weight " + v2s(w) + " of the species (storc column " + i2s(6 + k) + " over nat)"
                   : idx("sum", {k, c}) + " = " + v2s(g);
        fail("moment sums of species " + i2s(k) + " that no stopping points give: " + idx("sum", {k, a}) + " = " +
             v2s(sm(k, a)) + " with " + idx("sum", {k, b}) + " = " + v2s(f) + " and " + second +
             " (its square is at most their product)");
      };
      bound(1, 2, 0);   // x:   x^2 and 1
      bound(2, 4, 0);   // x^2: x^4 and 1
      bound(3, 2, 4);   // x^3: x^2 and x^4
      bound(5, 8, 0);   // y^2: y^4 and 1
      bound(6, 2, 8);   // x y^2: x^2 and y^4
      bound(6, 7, 5);   // x y^2: x^2 y^2 and y^2
      bound(7, 4, 8);   // x^2 y^2: x^4 and y^4
      bound(9, 10, 0);  // PL: PL^2 and 1
    }
  }

  // Record 9, and the atoms that have ended, against the histories done.
  void leaving_atoms() const {
    const rs::Countc& cc = st_.countc;
    if (cc.ncoll < 0) fail("ncoll = " + i2s(cc.ncoll) + " below 0");
    if (cc.ntrans < 0) fail("ntrans = " + i2s(cc.ntrans) + " below 0");
    auto energy = [this](const std::string& what, double e) {
      if (!(std::isfinite(e) && e >= 0.0)) fail(what + " = " + v2s(e) + ", not a finite energy of at least 0");
    };
    energy("etrans", cc.etrans);
    energy_within("etrans", cc.etrans);
    if (cc.pback != 0.0) fail("pback = " + v2s(cc.pback) + ", a sum that no run fills (0)");
    if (cc.ptrans != 0.0) fail("ptrans = " + v2s(cc.ptrans) + ", a sum that no run fills (0)");
    // An atom leaves the target with an energy above 0.
    if (cc.ntrans > 0 && cc.etrans == 0.0)
      fail("ntrans = " + i2s(cc.ntrans) + " transmitted atoms with the energy etrans = 0");
    double left = cc.ntrans;
    for (int k = 1; k <= rs::kMaxSpecies; ++k) {
      const std::string nb = idx("nback", {k}), eb = idx("eback", {k});
      if (cc.nback(k) < 0) fail(nb + " = " + i2s(cc.nback(k)) + " below 0");
      energy(eb, cc.eback(k));
      energy_within(eb, cc.eback(k));
      if (k > nspec_) {
        beyond_species(nb, cc.nback(k), k);
        beyond_species(eb, cc.eback(k), k);
      }
      if (cc.nback(k) > 0 && cc.eback(k) == 0.0)
        fail(nb + " = " + i2s(cc.nback(k)) + " backscattered atoms with the energy " + eb + " = 0");
      left += cc.nback(k);
    }
    // Every collision adds the atom weight of its trajectory, at most twice
    // nat (a start weight doubled on an amorphised substrate).
    if (st_.iterc.icm < 2147483647 && cc.ncoll > 2.0 * most_atoms_ * st_.iterc.icm)
      fail("ncoll = " + i2s(cc.ncoll) + " weighted collisions, more than the " + i2s(2LL * most_atoms_) +
           " atoms that each of the icm = " + i2s(st_.iterc.icm) + " scattering-angle calculations can add");
    const double ended = stopped_all_ + left;
    if (ended > started_ * (1.0 + kRounded))
      fail(v2s(ended) + " atoms stopped, backscattered or transmitted, more than the " + v2s(started_) +
           " atoms of the 2 nhdone + 1 = " + i2s(2LL * nhdone_ + 1) + " ions that the nhdone = " + i2s(nhdone_) +
           " histories can have started");
  }

  // Record 11: every history books depth interval 1 first (it starts at the
  // surface), and each run counts each of its histories once per interval.
  void history_counts() const {
    const auto& n2 = st_.n2.n2;
    for (int i = 1; i <= rs::kDepthBins; ++i) {
      if (n2(i) < 0) fail(idx("n2", {i}) + " = " + i2s(n2(i)) + " below 0");
      if (n2(i) > n2(1))
        fail(idx("n2", {i}) + " = " + i2s(n2(i)) + " above n2(1) = " + i2s(n2(1)) +
             ": every history enters depth interval 1 first");
    }
    if (n2(1) > 2.0 * nhdone_ + 1.0)
      fail("n2(1) = " + i2s(n2(1)) + " histories, more than the 2 nhdone + 1 = " + i2s(2LL * nhdone_ + 1) +
           " that the nhdone = " + i2s(nhdone_) + " histories done can count");
  }

  // Records 12 to 15. The entrance-cell indices are never 0; cells outside
  // the symmetry region start at -1.
  void dechanneling() const {
    if (st_.iz.iz <= 9)
      fail("iz = " + i2s(st_.iz.iz) + " with the dechanneling records, which only mode numbers above 9 write");
    const auto& df = st_.dechan.dechf;
    const bool whole_weights = st_.split.nsplmx == 0 && st_.split.vz2 > 1.0;
    const auto& dm = st_.dechan.dechmp;
    for (int i = 1; i <= rs::kDepthBins; ++i) {
      double by_species = 0.0, by_cell = 0.0;
      for (int k = 1; k <= rs::kMaxSpecies; ++k) {
        const At at("dechf", {i, k});
        finite(at, df(i, k));
        not_negative(at, df(i, k));
        if (k > nspec_) beyond_species(at, df(i, k), k);
        if (df(i, k) > started_ * (1.0 + kRounded))
          fail(at.str() + " = " + v2s(df(i, k)) + " atoms, more than the " + v2s(started_) + " atoms of 2 nhdone + 1 = " +
               i2s(2LL * nhdone_ + 1) + " ions");
        by_species += df(i, k);
      }
      for (int uj = -6; uj <= 6; ++uj)
        for (int ui = -6; ui <= 6; ++ui) {
          const At at("dechmp", {i, ui, uj});
          const double v = dm(i, ui, uj);
          finite(at, v);
          not_negative(at, v);
          if ((ui == 0 || uj == 0) && v != 0.0)
            fail(at.str() + " = " + v2s(v) + " in an entrance cell that no ion enters (an index 0)");
          by_cell += v;
        }
      // dechmp keeps whole numbers only: with weights of 1 (no splitting, no
      // weight ramp) every event adds a whole number and the two sums agree;
      // split or ramped weights leave fractions that each run of a chain
      // rounds away cell by cell, and the sums tell nothing.
      if (whole_weights && !close_to(by_cell, by_species, kRounded))
        fail("dechanneling events at depth interval " + i2s(i) + ": " + v2s(by_cell) + " by entrance cell (dechmp), " +
             v2s(by_species) + " by species (dechf); every event is booked in both");
    }
    double channeled = 0.0;
    for (int uj = -6; uj <= 6; ++uj)
      for (int ui = -6; ui <= 6; ++ui) {
        const std::int32_t n = st_.chan.chan(ui, uj, 1);
        const std::string at = idx("chan", {ui, uj, 1});
        if ((ui == 0 || uj == 0) && n != 0)
          fail(at + " = " + i2s(n) + " in an entrance cell that no ion enters (an index 0)");
        const int least = st_.dechan.dechmk(ui, uj) == -1 ? -1 : 0;
        if (n < least)
          fail(at + " = " + i2s(n) + " below " + i2s(least) +
               (least == -1 ? " (the mark of a cell outside the symmetry region)" : ""));
        channeled += std::max(n, 0);
      }
    if (channeled > stopped_all_ * (1.0 + kRounded))
      fail(v2s(channeled) + " stopped ions counted channeled by entrance cell (chan), more than the " +
           v2s(stopped_all_) + " atoms stopped");
  }

  // Record 16: the maps book what the depth histograms book, cell by cell;
  // lateral intervals -32, -31, -1 and 0 receive nothing.
  void maps() const {
    const auto& m1 = st_.stor21;
    const auto& m2 = st_.stor22;
    const auto& sc = st_.storc.storc;
    for (int i = 1; i <= rs::kDepthBins; ++i) {
      double vac = 0.0, ele = 0.0, par = 0.0;
      for (int j = -32; j <= 30; ++j) {
        const struct {
          const char* name;
          double v;
          bool atoms;  // vacancies, recoils and stopped ions count atom weights; the energy maps may take a
                       // transfer below 0
        } cell[] = {{"vac2d", m1.vac2d(i, j), true},
                    {"nuc2d", m1.nuc2d(i, j), false},
                    {"ele2d", m1.ele2d(i, j), false},
                    {"rec2d", m2.rec2d(i, j), true},
                    {"par2d", m2.par2d(i, j), true}};
        for (const auto& c : cell) {
          const At at(c.name, {i, j});
          finite(at, c.v);
          if (c.atoms) not_negative(at, c.v);
          if (!c.atoms) energy_within(at, c.v);
          if ((j == -32 || j == -31 || j == -1 || j == 0) && c.v != 0.0)
            fail(at.str() + " = " + v2s(c.v) + " in a lateral interval that nothing fills (-32, -31, -1, 0)");
        }
        if (m1.vac2d(i, j) != m2.rec2d(i, j))
          fail(idx("vac2d", {i, j}) + " = " + v2s(m1.vac2d(i, j)) + " vacancies and " + idx("rec2d", {i, j}) + " = " +
               v2s(m2.rec2d(i, j)) + " recoils differ: every displacement books both alike");
        vac += m1.vac2d(i, j);
        ele += m1.ele2d(i, j);
        par += m2.par2d(i, j);
      }
      double stopped = 0.0;
      for (int k = 1; k <= nspec_; ++k) stopped += sc(i, 6 + k);
      const struct {
        const char* map;
        double sum;
        const char* columns;
        double want;
      } rows[] = {{"vac2d", vac, "storc column 1", sc(i, 1)},
                  {"ele2d", ele, "storc columns 3 and 4", sc(i, 3) + sc(i, 4)},
                  {"par2d", par, "the stopped atoms of storc", stopped}};
      for (const auto& r : rows)
        if (!close_to(r.sum, r.want, kRounded))
          fail(std::string(r.map) + " at depth interval " + i2s(i) + " adds up to " + v2s(r.sum) + ", " + r.columns +
               " holds " + v2s(r.want) + ": the map books what the depth histograms book");
    }
  }

  // Records 17 to 19. Each crossing of marker plane m counts 1 in its energy
  // bin ie and angle bin ia, 1 in the total over the angles (ia 22) and 1 in
  // the total over the energies (ie nE = trunc(emax/de + 2)); the energy bins
  // of a crossing run from 2 to nE. A counter at 32767 stays there and is
  // left out of the sums it belongs to.
  void markers() const {
    const auto& mp = st_.markp.markp;
    for (int m = 1; m <= st_.markp.nmark; ++m) {
      const std::string plane = "marker plane " + i2s(m) + ": ";
      for (int c = 1; c <= 5; ++c) finite(plane + idx("markp", {m, c}), mp(m, c));
      if (!(mp(m, 2) > 0.0)) fail(plane + "energy bin width de = " + v2s(mp(m, 2)) + " not above 0");
      if (!(mp(m, 4) > 0.0)) fail(plane + "angle bin width dang = " + v2s(mp(m, 4)) + " not above 0");
      const double last = std::trunc(mp(m, 3) / mp(m, 2) + 2.0);
      if (!(last >= 1.0 && last <= rs::kEnergyBins))
        fail(plane + "emax/de = " + v2s(mp(m, 3) / mp(m, 2)) + " gives a total energy bin outside 1 to " +
             i2s(rs::kEnergyBins));
      const int ne = static_cast<int>(last);
      for (int half = 1; half <= 2; ++half)
        for (int d = 1; d <= 2; ++d) histogram(m, ne, half, d);
    }
  }

  void histogram(int m, int ne, int half, int d) const {
    const rs::MarkerHist& h = half == 1 ? st_.storm1.storm1 : st_.stormc.stormc;
    const char* name = half == 1 ? "storm1" : "stormc";
    auto at = [&](int ie, int ia) { return idx(name, {m, ie, ia, d}); };
    for (int ie = 1; ie <= rs::kEnergyBins; ++ie)
      for (int ia = 1; ia <= rs::kAngleBins; ++ia) {
        const int n = h(m, ie, ia, d);
        if (n < 0) fail(at(ie, ia) + " = " + i2s(n) + " below 0");
        if ((ie == 1 || ie > ne) && n != 0)
          fail(at(ie, ia) + " = " + i2s(n) + " in an energy bin that no crossing reaches (2 to " + i2s(ne) + ")");
      }
    constexpr int kTotal = rs::kAngleBins;  // 22
    for (int ie = 2; ie < ne; ++ie) {
      long long sum = 0;
      bool full = false;
      for (int ia = 1; ia < kTotal; ++ia) {
        sum += h(m, ie, ia, d);
        full = full || h(m, ie, ia, d) == kFull;
      }
      const int total = h(m, ie, kTotal, d);
      const bool ok = full ? total == kFull : total == std::min<long long>(sum, kFull);
      if (!ok)
        fail(at(ie, kTotal) + " = " + i2s(total) + ", not the total " + i2s(sum) + " of the angle bins of its energy bin");
    }
    // The total energy bin: the angle bin's crossings of every other energy
    // bin and twice those of its own energy bin, these adding up to its total
    // over the angles.
    long long twice = 0;
    bool full_row = h(m, ne, kTotal, d) == kFull;
    for (int ia = 1; ia < kTotal; ++ia) {
      long long others = 0;
      bool full = h(m, ne, ia, d) == kFull;
      for (int ie = 2; ie < ne; ++ie) {
        others += h(m, ie, ia, d);
        full = full || h(m, ie, ia, d) == kFull;
      }
      full_row = full_row || full;
      const long long own = h(m, ne, ia, d) - others;
      if (!full && (own < 0 || own % 2 != 0))
        fail(at(ne, ia) + " = " + i2s(h(m, ne, ia, d)) + ", not the " + i2s(others) +
             " crossings of the other energy bins in this angle bin and twice those of its own");
      twice += own;
    }
    if (ne > 1 && !full_row && twice != 2LL * h(m, ne, kTotal, d))
      fail(at(ne, kTotal) + " = " + i2s(h(m, ne, kTotal, d)) + ", not the total " + i2s(twice / 2) +
           " of the angle bins of its energy bin");
  }

  // Record 20: the vacancy and the interstitial profile are booked alike.
  void damage_profile() const {
    const auto& s1 = st_.storc1.storc1;
    for (int i = 1; i <= 2 * rs::kDepthBins; ++i) finite(At("storc1", {i}), s1(i));
    for (int i = 1; i <= rs::kDepthBins; ++i)
      if (s1(i) != s1(rs::kDepthBins + i))
        fail(idx("storc1", {i}) + " = " + v2s(s1(i)) + " and " + idx("storc1", {rs::kDepthBins + i}) + " = " +
             v2s(s1(rs::kDepthBins + i)) + " differ: the damage profile books its vacancies and interstitials alike");
  }

  int unit_;
  const std::string& name_;
  std::int32_t nhdone_;
  bool dechanneling_;
  const rs::RunState& st_;
  int nspec_ = 1;
  int natom_ = 0;
  int most_atoms_ = 0;
  double started_ = 0.0;  // atoms that the chain can have started
  double brought_ = 0.0;  // energy they can have brought, eV
  double stopped_[rs::kMaxSpecies + 1] = {};
  double stopped_all_ = 0.0;
};

}  // namespace

void check_rerun_state(int unit, const std::string& name, std::int32_t nhdone, bool dechanneling) {
  Checker(unit, name, nhdone, dechanneling).run();
}

}  // namespace tr
