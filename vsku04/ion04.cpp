// Questions on the ion, the beam, the statistics and the temperature.
#include "records/records.h"
#include "runstate/limits.h"
#include "vsku04/ask.h"
#include "vsku04/records04.h"
#include "vsku04/vsku04.h"
#include "vsku04/zbl.h"

namespace dlg {

namespace {

// The energy of the whole ion as the simulator reads it from its E17.10 field.
double eion_read(double eion) { return rec::read_back_e(eion, 17, 10); }

}  // namespace

void energy04() {
  DialogState& d = state();
  // The run input file carries the energy in eV in an E17.10 field; the
  // simulator needs at least 1 eV (and not above 10 MeV per u, tested once
  // the masses are known).
  ask_until("(5X,'Energy in keV?')", [&] { return rs::lim::ion_energy(eion_read(d.etcetc.eion * 1000.0)); },
            d.etcetc.eion);
  d.etcetc.eion *= 1000.0;
}

void beam04() {
  DialogState& d = state();
  energy04();
  auto& c = d.surfc.cosurf;
  // The sum of the Miller indices must give one of the three frames, and
  // each index must fit the I2 field of the run input file.
  ask_until(
      "(5X,'Orientation of the substrate surface (e.g. 1 0 0) ?',/,5X,/,"
      "'Insert a space between the integers!',/,5X,'Please note: Only (100),(110) and (111) surfaces can',/,5X,"
      "'be considered!')",
      [&] {
        return rs::lim::surface(c(1), c(2), c(3)) && rec::fits_i(c(1), 2) && rec::fits_i(c(2), 2) &&
               rec::fits_i(c(3), 2);
      },
      c(1), c(2), c(3));
  ask_e10("(5X,'Tilt angle theta0 in deg.?')", d.inia.theta0);
  ask_e10("(5X,'Rotation angle phi0 in deg.)?')", d.inia.phi0);
  d.iz.iz = 1;
  d.div.thdiv = 0.0;
  d.div.thcal = 0.0;
}

namespace {

// Atomic number, mass, atoms, lambda factor and local-loss factors of species k.
void species(int k) {
  DialogState& d = state();
  if (d.initc.nspec != 1) rec::write(rec::kStdout, "(5X,'Species No.',I1)", k);
  species_names(k);

  ask_until("(5X,'Atomic number?')", [&] { return element_answer(d.initc.z1(k)); }, d.initc.z1(k));
  const ZblElement e = zblelm(d.initc.z1(k));
  d.initc.m1(k) = e.mass_number;
  d.lamb.alamb(k) = e.lambda;
  for (int p = 1; p <= rs::kMaxLayerPos; ++p) d.lambl.alambl(p, k) = e.lambda;

  int mass = 0;
  ask_until("(5X,'Mass: most abundant isotope (1), another (2)')", [&] { return mass <= 2; }, mass);
  if (mass != 1) ask_e10("(5X,'Mass number?')", d.initc.m1(k), rs::lim::ion_mass);

  if (d.work.ionk == 2) {
    int& nat = d.initc.nat(k);
    ask_until("(5X,'stoichiometric coefficient ?',/,5X,'e.g. B BF2: 1, F in BF2 :2')",
              [&] { return fits_i5(nat) && rs::lim::atoms(nat); }, nat);
  }

  int lambda = 0;
  while (true) {
    rec::write(rec::kStdout, "(5X,'clambda is',F7.3)", d.lamb.alamb(k));
    rec::write(rec::kStdout, "(/,5X,'use this standard value (yes 1, no 2)?')");
    if (!answer(lambda)) continue;
    if (lambda == 1 || lambda == 2) break;
    wrong_input();
  }
  if (lambda == 2) {
    ask_e10("(5X,'clambda?')", d.lamb.alamb(k), rs::lim::lambda_factor);
    // The substrate (position 1) keeps the file's value in alambl; the run
    // input file carries the substrate's factor as alamb.
    for (int p = 2; p <= rs::kMaxLayerPos; ++p) d.lambl.alambl(p, k) = d.lamb.alamb(k);
  }

  d.cex1.cex1(k) = 1.0;
  d.cex1.cex2(k) = 1.0;
  int cel = 0;
  ask("(5X,'Cel and Cel110 different from 1? (no 1, yes 2)')", cel);
  if (cel != 1) {
    ask_e10("(5X,'Cel110?')", d.cex1.cex1(k), rs::lim::exponent_factor);
    ask_e10("(5X,'Cel?')", d.cex1.cex2(k), rs::lim::exponent_factor);
  }
}

}  // namespace

void species04() {
  DialogState& d = state();
  int& ionk = d.work.ionk;
  ask_until("(5X,'Atomic (1) or molecular (2) ion?')", [&] { return ionk == 1 || ionk == 2; }, ionk);
  if (ionk == 1) {
    d.initc.nspec = 1;
    d.initc.nat(1) = 1;
  } else {
    int& n = d.initc.nspec;
    ask_until("(5X,'Number species in the molecular ion (maximum:3)?',/,5X,'example: BF2 - 2 species')",
              [&] { return n >= 1 && n <= 3; }, n);
  }
  for (int k = 1; k <= d.initc.nspec; ++k) species(k);
  // With the masses known, the energy per u of the whole ion: beyond the
  // bound the energy question again.
  auto per_mass = [&] {
    double mass = 0.0;  // as the simulator reads the masses
    for (int k = 1; k <= d.initc.nspec; ++k) mass += d.initc.nat(k) * e10(d.initc.m1(k));
    return rs::lim::energy_per_mass(eion_read(d.etcetc.eion), mass);
  };
  while (!per_mass()) {
    wrong_input();
    energy04();
  }
}

void statistics04() {
  DialogState& d = state();
  // Records 8 and 11 carry the number in I10 fields.
  ask_until("(5X,'Number of ion histories to be simulated?')",
            [&] { return rec::fits_i(d.dose.ndose, 10) && rs::lim::histories(d.dose.ndose); }, d.dose.ndose);
  d.initc.nh = d.dose.ndose;
  rs::Optc& o = d.optc;
  o.iprint = 0;
  o.idam = 1;
  o.inorm = 2;
  o.iplot = 1;
  o.imark = 0;
  o.iopt = 2;
  o.iopt1 = 23;
  o.ipls = 1;

  rs::Split1& s = d.split1;
  int split = 0;
  // The stored value, the answer minus 1, must fit the I5 field of record 38.
  ask_until("(5X,'Use of an efficient splitting procedure',/,5X,'to improve the statistical precision (no 1, yes 2)?',/,"
            "5X,'Splitting is particularly recommended in cases',/,5X,'where long channeling tails are expected.')",
            [&] { return fits_i5(long{split} - 1); }, split);
  s.ispl = split - 1;
  if (s.ispl == 1) {
    s.isplw = 1;
    s.nsplv = 0;
    ask_i5("(5X,'Measure of the statistical precision of simulation',/,5X,'results: ISIGDEPTH?')", s.isigdepth);
  }
}

void temperature04() {
  DialogState& d = state();
  rec::write(rec::kStdout, "(3X,'Crystalline substrate:')");
  d.targc.t = 300.0;
  int kind = 0;
  ask_until("(5X,'Temperature different from RT (300K)? (no 1, yes 2)')", [&] { return kind == 1 || kind == 2; },
            kind);
  if (kind == 2) ask_e10("(5X,'Temperature (K)?')", d.targc.t, rs::lim::temperature);
}

}  // namespace dlg
