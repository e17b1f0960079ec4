#include "vsk981/setup/in981.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "elemfn/elemfn.h"
#include "records/records.h"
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

}  // namespace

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
  double eion = 0.0;  // energy of the whole ion, eV
  rd(u, 4, st.initc.nspec, eion, st.initc.resv);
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
    st.initc.e0(k) = eion * st.initc.m1(k) / s;  // the atoms of a molecule share its velocity
    rd(u, 6, st.inout1.f1d(k), st.inout1.f2d(k), st.inout1.fea(k));
    rd(u, 7, st.lamb.alamb(k), st.cex1.cex1(k), st.cex1.cex2(k));
    st.lambl.alambl(1, k) = st.lamb.alamb(k);
    amset(k);
  }

  // Damage accumulation and trajectory file.
  int idef_file = 0;  // the file's value is not used: the damage model decides
  rd(u, 8, st.dose.dose, st.dose.ndose, st.dose.nhh, idef_file, st.idispl.idispl);
  rd(u, 9, st.pvacl.ipvacl, st.pvacl.pvacl, st.pvacl.pvacl1);
  rd(u, 10, st.traj.itraj, st.traj.ntraj, st.traj.ntrcl, st.traj.trafj, st.traj.xdl, st.traj.xdh,
     st.i110.i110);
  st.latt.idef = st.pvacl.ipvacl < 0 ? 1 : 2;  // damage models also search the interstitial sites

  // Statistics and the generator; a continued run takes the generator's
  // state from its rerun file instead.
  rd(u, 11, st.initc.ix0, st.initc.nh);
  if (st.wrirea.irea == 0) rmarin(st.initc.ix0);

  // Beam, motion, histograms, switches, potential, lattice, substrate.
  st.div.thcal = 0.0;
  rd(u, 12, st.inia.theta0, st.inia.phi0, st.div.thdiv);
  rd(u, 13, st.projc.tmin, st.projc.chi2w, st.projc.elvw);
  rd(u, 14, st.projc.ec1, st.projc.xc1, st.projc.yc1, st.projc.zc1, st.projc.fproj);
  rd(u, 15, st.cwidth.cw, st.cwidth.cwh, st.cwidth.cwsc, st.cwidth.cwhsc);
  rd(u, 16, st.optc.iprint, st.optc.idam, st.optc.inorm, st.optc.iplot, st.optc.imark, st.optc.imasel,
     st.optc.ipls);
  rd(u, 17, st.optc.iopt, st.optc.iopt1, st.ielstr.ielstr, st.ielstr.itau);
  if (st.optc.iopt < 1 || st.optc.iopt > 3)
    refuse("17", "iopt = " + num(st.optc.iopt) + " is not one of the potentials 1 to 3 the tables hold");
  rd(u, 18, st.it.precr, st.it.nexp);
  if (st.it.nexp < 1 || st.it.nexp > 5)
    refuse("18", "nexp = " + num(st.it.nexp) + " is not one of the 1 to 5 screening terms the potential table holds");
  rd(u, 19, st.latt.ltype, st.latt.alat);
  if (st.latt.ltype < 1 || st.latt.ltype > 4)
    refuse("19", "ltype = " + num(st.latt.ltype) + " is not one of the lattice types 1 to 4 the site tables hold");
  rd(u, 20, st.targc.rho, st.geomc.tt);
  rd(u, 21, st.targc.z, st.targc.mt, st.targc.ck, st.targc.cex, st.targc.elsc, st.targc.t, st.targc.td);
  rd(u, 22, st.iz.iz, st.iz.inn);
  rd(u, 23, st.targc.ed, st.targc.ef);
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
    const int ncl = ly.ncl(l);
    if (ncl > rs::kMaxComp)
      refuse("25 of layer position " + num(l), "ncl = " + num(ncl) + " exceeds the " + num(rs::kMaxComp) +
                     " components the tables hold");
    if (ncl < 1)
      refuse("25 of layer position " + num(l), "ncl = " + num(ncl) + " leaves the layer without a component");
    for (int k = 1; k <= nspec; ++k) rd(u, 26, st.lambl.alambl(l, k));
    for (int j = 1; j <= ncl; ++j) {
      rd(u, 27, ly.tl(l, j), ly.zll(l, j), ly.mtl(l, j));
      rd(u, 28, st.vfl.vfl(l, j));
      rd(u, 29, st.prol.prol(l, j, 13));
      for (int m = 1; m <= 12; ++m) rd(u, 30, st.prol.prol(l, j, m));
    }
  }

  // Layer position 1 is the crystalline substrate.
  ly.ttl(1) = 0.0;
  ly.ncl(1) = 1;
  ly.rhol(1) = st.targc.rho;
  ly.tl(1, 1) = 1.0;
  ly.zll(1, 1) = st.targc.z;
  ly.mtl(1, 1) = st.targc.mt;
  rd(u, 31, st.vfermc.vfermc);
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
      mp(i, 1) *= st.latt.alat;  // depth: lattice constants in the file, Angstrom here
    }
  }

  // Splitting.
  rd(u, 38, st.split1.isplw, st.split1.ispl, st.split1.nsplv, st.split1.isigdepth);
  if (st.split1.ispl == 1 && st.split1.nsplv == 0 && st.dose.ndose < 1)
    refuse("8", "ndose = " + num(st.dose.ndose) +
                  " gives no automatic splitting depth (ispl = 1 and nsplv = 0 in record 38 need ndose of at least 1)");
  splset();

  rec::close(u);
  rec::write(rec::kStdout, "(10X,'input file closed')");

  if (st.inip.iinip != 0) inipnt();
  if (st.pvac0.ipred != 0) inpred();
  rec::write(rec::kStdout, "(10X,'end in981')");
}

}  // namespace vsk
