// The run input file <stem>.DAT from the dialog's records, record by record
// in the order and with the layouts that the simulator's reader expects.
#include <string_view>

#include "records/records.h"
#include "runstate/runinput.h"
#include "vsku04/records04.h"
#include "vsku04/vsku04.h"

namespace dlg {

namespace {

// Three records carry the presets' number texts in the columns of the
// reader's numeric fields: the lattice constant (record 19) and the
// substrate's Fermi velocity and stopping coefficients (records 31, 33).
constexpr std::string_view kLatticeText = "(I5,A10)";
constexpr std::string_view kCoefficientText = "(A12)";
static_assert(rs::run_input_layout(19) == "(I5,E10.3)", "record 19: the text must fill the E10.3 field");
static_assert(rs::run_input_layout(31) == "(E12.5)" && rs::run_input_layout(33) == "(E12.5)",
              "records 31 and 33: the texts must fill the E12.5 field");

template <class... A>
void put(int u, int no, A&&... values) {
  rec::write(u, rs::run_input_layout(no), std::forward<A>(values)...);
}

}  // namespace

void xwri04() {
  const DialogState& d = state();
  const int u = d.inout.iuinp;
  rec::open(u, d.inout.finp.view(), rec::Status::Unknown);
  rec::write(rec::kStdout, "(10X,'writing to input file',5X,A12)", d.inout.finp);

  const rs::Initc& ini = d.initc;
  const int nspec = ini.nspec;
  put(u, 1, d.inout.iuout, d.inout1.iu1d, d.inout1.iu2d, d.inout1.iuea);
  put(u, 2, d.inout.fout);
  put(u, 3, d.wrirea.iunrr, d.wrirea.fnrr, d.wrirea.iwri, d.wrirea.irea, d.wrirea.nprog);
  put(u, 4, nspec, d.etcetc.eion, ini.resv);
  for (int k = 1; k <= nspec; ++k) put(u, 5, ini.nat(k), ini.z1(k), ini.m1(k));
  for (int k = 1; k <= nspec; ++k) {
    put(u, 6, d.inout1.f1d(k), d.inout1.f2d(k), d.inout1.fea(k));
    put(u, 7, d.lamb.alamb(k), d.cex1.cex1(k), d.cex1.cex2(k));
  }
  put(u, 8, d.dose.dose, d.dose.ndose, d.dose.nhh, d.etcetc.idef, d.idispl.idispl);
  put(u, 9, d.pvacl.ipvacl, d.pvacl.pvacl, d.pvacl.pvacl1);
  put(u, 10, d.traj.itraj, d.traj.ntraj, d.traj.ntrcl, d.traj.trafj, d.traj.xdl, d.traj.xdh, d.i110.i110);
  put(u, 11, ini.ix0, ini.nh);
  put(u, 12, d.inia.theta0, d.inia.phi0, d.div.thdiv);
  put(u, 13, d.projc.tmin, d.projc.chi2w, d.projc.elvw);
  put(u, 14, d.projc.ec1, d.projc.xc1, d.projc.yc1, d.projc.zc1, d.projc.fproj);
  put(u, 15, d.cwidth.cw, d.cwidth.cwh, d.cwidth.cwsc, d.cwidth.cwhsc);
  const rs::Optc& o = d.optc;
  put(u, 16, o.iprint, o.idam, o.inorm, o.iplot, o.imark, o.imasel, o.ipls);
  put(u, 17, o.iopt, o.iopt1, d.ielstr.ielstr, d.ielstr.itau);
  put(u, 18, d.it.precr, d.it.nexp);
  rec::write(u, kLatticeText, d.etcetc.ltype, d.etcetc.alatc);
  const rs::Targc& t = d.targc;
  put(u, 20, t.rho, d.geomc.tt);
  put(u, 21, t.z, t.mt, t.ck, t.cex, t.elsc, t.t, t.td);
  put(u, 22, d.iz.iz, d.iz.inn);
  put(u, 23, t.ed, t.ef);

  const rs::Layer& L = d.layer;
  put(u, 24, L.nlayer);  // the amorphous layers; the reader adds the substrate position
  for (int p = 2; p <= L.nlayer + 1; ++p) {
    put(u, 25, L.ttl(p), L.ncl(p), L.rhol(p));
    for (int k = 1; k <= nspec; ++k) put(u, 26, d.lambl.alambl(p, k));
    for (int j = 1; j <= L.ncl(p); ++j) {
      put(u, 27, L.tl(p, j), L.zll(p, j), L.mtl(p, j));
      put(u, 28, d.vfl.vfl(p, j));
      put(u, 29, d.prol.prol(p, j, 13));
      for (int m = 1; m <= 12; ++m) put(u, 30, d.prol.prol(p, j, m));
    }
  }

  rec::write(u, kCoefficientText, d.vfermc.vfermc);
  put(u, 32, d.protoc.protoc13);
  for (int m = 1; m <= 12; ++m) rec::write(u, kCoefficientText, d.protoc.protoc(m));
  const rs::Surfc& s = d.surfc;
  put(u, 34, s.es1, s.es2, s.cosurf(1), s.cosurf(2), s.cosurf(3));
  put(u, 35, d.inip.iinip, d.inip.finip, d.pvac0.ipred, d.pvac0.fpred);
  // No marker planes (imark is 0): records 36 and 37 are not written.
  const rs::Split1& sp = d.split1;
  put(u, 38, sp.isplw, sp.ispl, sp.nsplv, sp.isigdepth);
  rec::close(u);
}

}  // namespace dlg
