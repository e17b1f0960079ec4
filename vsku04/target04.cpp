// Questions on the amorphous layers, damage accumulation and the depth
// intervals; the range estimate and the final energy.
#include <array>
#include <cmath>

#include "records/records.h"
#include "runstate/limits.h"
#include "vsku04/ask.h"
#include "vsku04/pathlc.h"
#include "vsku04/records04.h"
#include "vsku04/vsku04.h"
#include "vsku04/zbl.h"

namespace dlg {

namespace {

constexpr double kMaxLayerThickness = 100000.0;  // total of the amorphous layers, Angstrom
constexpr int kMaxLayers = rs::kMaxLayerPos - 1;  // layer positions 2..11

// Element and coefficient data of component j of layer position p.
void component_data(int p, int j) {
  DialogState& d = state();
  const ZblElement e = zblelm(d.layer.zll(p, j));
  d.layer.mtl(p, j) = e.atomic_mass;
  d.vfl.vfl(p, j) = e.vfermi;
  const std::array<double, 8> c = zblcof(d.layer.zll(p, j));
  for (int m = 1; m <= 8; ++m) d.prol.prol(p, j, m) = c[m - 1];
}

// Density and composition of layer l (position p = l + 1).
void layer(int l) {
  DialogState& d = state();
  rs::Layer& L = d.layer;
  const int p = l + 1;
  ask_e10("(5X,'Density (g/cm-3)?')", L.rhol(p), rs::lim::density);
  int kind = 0;
  ask_until("(5X,'SiO2 (1) or another layer (2)?')", [&] { return kind == 1 || kind == 2; }, kind);
  if (kind == 1) {  // silicon dioxide: Si1 O2
    L.ncl(p) = 2;
    L.tl(p, 1) = 1.0;
    L.zll(p, 1) = 14.0;
    L.tl(p, 2) = 2.0;
    L.zll(p, 2) = 8.0;
    component_data(p, 1);
    component_data(p, 2);
    return;
  }
  int& n = L.ncl(p);
  ask_until("(5X,'Number of components (maximum:3)?')", [&] { return n >= 1 && n <= 3; }, n);
  double shares = 0.0;  // of the components before j, as the simulator reads them
  for (int j = 1; j <= n; ++j) {
    rec::write(rec::kStdout, "(5X,'Component No.',I2)", j);
    if (n >= 2) {
      // Not negative, the shares so far within the reals, and the last one
      // leaves the layer a composition (shares adding up to more than 0).
      ask_e10("(5X,'Stoichiometric coefficient)?',/,5X,'e.g. 3. for Si in Si3N4, 4. for N in Si3N4')", L.tl(p, j),
              [&](double t) {
                return rs::lim::share(t) && (j < n ? std::isfinite(shares + t) : rs::lim::composition(shares + t));
              });
      shares += e10(L.tl(p, j));
    } else {
      L.tl(p, j) = 1.0;
    }
    ask_until("(5X,'Atomic Number?')", [&] { return element_answer(L.zll(p, j)); }, L.zll(p, j));
    component_data(p, j);
  }
}

// Whether every ion species meets the atoms of layer position p within the
// reach of the potential (runstate/limits.h): the largest impact parameter
// of amorphous mode, from the layer's density and mean atomic mass, in
// screening lengths of the species and each component, with the values as
// the simulator reads them from the run input file.
bool within_reach(int p) {
  const DialogState& d = state();
  const rs::Layer& L = d.layer;
  static const rs::Potenc potentials{};
  const double reach = rs::lim::reach(potentials, d.optc.iopt, d.it.nexp);
  const double pmax = rs::lim::amorphous_pmax(
      e10(L.rhol(p)), L.ncl(p), [&](int j) { return e10(L.tl(p, j)); }, [&](int j) { return e10(L.mtl(p, j)); },
      rs::Pi{}.pi);
  for (int k = 1; k <= d.initc.nspec; ++k)
    for (int j = 1; j <= L.ncl(p); ++j) {
      const double a = rs::lim::screening_length(e10(d.initc.z1(k)), e10(L.zll(p, j)), d.optc.iopt);
      if (!rs::lim::within_reach(pmax, a, reach)) return false;
    }
  return true;
}

}  // namespace

void layers04() {
  rs::Layer& L = state().layer;
  while (true) {
    // The layer record holds 10 layers, and the run input file allows 0 to 10.
    ask_until("(3X,'Number of amorphous layers on top of',/,3X,'the single-crystalline substrate (Max.:10):')",
              [&] { return L.nlayer >= 0 && L.nlayer <= kMaxLayers; }, L.nlayer);
    double sum = 0.0;  // thickness of the layers answered so far
    bool too_thick = false;
    for (int l = 1; l <= L.nlayer && !too_thick; ++l) {
      // A thickness that does not read, or that the E10.3 field cannot hold:
      // this question again.
      while (true) {
        rec::write(rec::kStdout,
                   "(5X,'Layer',I5,2X,'--Thickness (Angstrom)?',/,3X,"
                   "'(total thickness of layers must not exceed 1e+05 A)')",
                   l);
        if (!answer(L.ttl(l + 1))) continue;
        if (fits_e10(L.ttl(l + 1)) && rs::lim::thickness(e10(L.ttl(l + 1)))) break;
        wrong_input();
      }
      sum += L.ttl(l + 1);
      if (sum > kMaxLayerThickness) {  // all layers again, from the count
        wrong_input();
        too_thick = true;
      } else {
        // Atoms too far apart for the potential to reach (too low a
        // density): the layer again from its density.
        layer(l);
        while (!within_reach(l + 1)) {
          wrong_input();
          layer(l);
        }
      }
    }
    if (!too_thick) return;
  }
}

void damage04() {
  DialogState& d = state();
  int kind = 0;
  ask_until("(5X,'Consideration of damage accumulation',/,5X,'(phenomenological models)? (no 1, yes 2)')",
            [&] { return kind == 1 || kind == 2; }, kind);
  if (kind == 1) {
    d.pvacl.ipvacl = -1;
    return;
  }
  d.etcetc.idef = 2;
  rs::Pvacl& v = d.pvacl;
  const int& model = v.ipvacl;
  ask_until("(5X,'Model number (1,2,3,4,5,6)?')", [&] { return model >= 1 && model <= 6; }, v.ipvacl);
  ask_until("(5X,'cacc? (between 0. and 1.)?')", [&] { return rs::lim::fraction(v.pvacl); }, v.pvacl);
  if (rs::lim::model_uses_factors(model)) {
    ask_until("(5X,'ccrit (between 0. and 1.)?')", [&] { return rs::lim::fraction(v.pvacl1); }, v.pvacl1);
  }
  if (model >= 1 && model <= 3) {
    int sites = 0;
    ask_until("(5X,'Tetrahedral (1) or random (2) interstitial sites?')", [&] { return sites == 1 || fits_i5(sites); },
              sites);
    d.idispl.idispl = sites == 1 ? 0 : sites;
  }
  ask_e10("(5X,'Dose (cm**(-2)) ?')", d.dose.dose, rs::lim::dose);
  d.dose.nhh = 1;
  int predamage = 0;
  ask("(3X,'Does a predamage exist? (no 1, yes 2)')", predamage);
  if (predamage != 1) {
    d.pvac0.ipred = 1;
    // A blank name names no file: the simulator could not open it.
    while (true) {
      rec::write(rec::kStdout,
                 "(5X,'File containing the predamage probability profile?',/,5X,"
                 "'File name consists of (maximum) 14 ASCII characters.',/,5X,"
                 "'This file might have been generated after a',/,5X,"
                 "'previous implantation simulation using option 5',/,5X,'in the zelkon-procedure.',/,5X,"
                 "'The depth intervals in this file must be identical with',/,5X,"
                 "'the chosen depth intervals in the present calculation!')");
      rec::read(rec::kStdin, "(A14)", d.pvac0.fpred);
      if (!d.pvac0.fpred.trimmed().empty()) break;
      wrong_input();
    }
  }
}

void width04() {
  rs::Cwidth& c = state().cwidth;
  // The depth intervals need a positive width (the simulator divides depths
  // by it), and one that does not reach beyond any ion's range.
  ask_e10("(3X,'Width of the intervals in the histograms (A)?',/,3X,'Maximum number of depth intervals is 400')", c.cw,
          rs::lim::interval_width);
  c.cwsc = c.cw;
}

void estimate04() {
  DialogState& d = state();
  rec::write(rec::kStdout, "(3X,'Final energy in the simulation of',/,3X,'the motion of the ions?')");
  rec::write(rec::kStdout, "(5X,'Estimation:',/,6X,'E(keV)',9X,'Range(A)')");
  // The species of the smallest atomic number (the last of equal ones) goes deepest.
  int k = 1;
  for (int i = 1; i <= d.initc.nspec; ++i)
    if (d.initc.z1(i) <= d.initc.z1(k)) k = i;
  const double step = d.etcetc.eion / 1000.0;
  const double threshold = 0.25 * d.cwidth.cw;
  double e = 0.0, r = 0.0;
  for (int j = 1; j <= 100; ++j) {
    e = j * step;
    r = pathlc(d.initc.z1(k), d.initc.m1(k), e);
    if (r > threshold) break;
  }
  rec::write(rec::kStdout, "(5X,E10.3,5X,E10.3)", e / 1000.0, r);
}

void final04() {
  DialogState& d = state();
  // Record 14 carries the final energy in eV.
  ask_until("(5X,'Final energy in the simulation of',/,5X,'the motion of the ions (keV)?')",
            [&] { return fits_e10(d.projc.ec1 * 1000.0); }, d.projc.ec1);
  d.projc.ec1 *= 1000.0;
  closezbl();
}

}  // namespace dlg
