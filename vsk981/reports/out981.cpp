// The main report <stem>.OUT: banner, run-wide lines, the model line, and per
// ion species the run echo followed by the species' results and data files.
#include "vsk981/reports/out981.h"

#include <cmath>

#include "records/fpmode.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/reports/o1d971.h"
#include "vsk981/reports/o2d971.h"
#include "vsk981/reports/oea971.h"
#include "vsk981/reports/s1d971.h"
#include "vsk981/reports/s2d971.h"
#include "vsk981/reports/sea971.h"
#include "vsk981/reports/yields.h"

namespace rp {

namespace {

// The interaction model: potential iopt under stopping model iopt1. Other
// combinations print no line.
void model_line() {
  const auto& s = rs::state();
  const int u = s.inout.iuout;
  const int iopt = s.optc.iopt, iopt1 = s.optc.iopt1;
  if (iopt1 == 1 && iopt == 1)
    rec::write(u, "(10X,' COULOMB,MOLIERE -- COMBINATION OF',' BETHE-BLOCH AND LINDHARD-SCHARFF',/)");
  else if (iopt1 == 1 && iopt == 2)
    rec::write(u,
               "(10X,' COULOMB,UNIVERSAL --- COMBINATION OF',' BETHE-BLOCH AND LINDHARD-SCHARFF',/)");
  else if (iopt1 == 1 && iopt == 3)
    rec::write(u, "(10X,' COULOMB,KRC -- COMBINATION OF',' BETHE-BLOCH AND LINDHARD-SCHARFF',/)");
  else if (iopt1 == 2 && iopt == 1)
    rec::write(u, "(10X,' COULOMB, MOLIERE --- ZIEGLER, BIERSACK, LITTMARK',/)");
}

// The amorphous layers, numbered from 1 at the surface (layer position 1,
// the substrate, is not printed), with their components.
void layer_blocks(int k) {
  const auto& s = rs::state();
  const auto& ly = s.layer;
  const int u = s.inout.iuout;
  for (int l = 2; l <= ly.nlayer; ++l) {
    rec::write(u, "(/,/,10X,'Layer No.',I5)", l - 1);
    rec::write(u, "(/,5X,'ttl',7X,'ncl',7X,'rhol',6X,'alambl',/,E10.3,I7,5X,2E10.3)", ly.ttl(l),
               ly.ncl(l), ly.rhol(l), s.lambl.alambl(l, k));
    for (int il = 1; il <= ly.ncl(l); ++il) {
      rec::write(u, "(6X,'il',3X,'tl',8X,'zll',7X,'mtl')");
      rec::write(u, "(2X,I5,3E10.3)", il, ly.tl(l, il), ly.zll(l, il), ly.mtl(l, il));
    }
  }
}

// Backscattering and transmission, stopping-point moments, the depth part,
// the 2-D part and the marker tables, and the data files of species k; w
// atoms in one ion. The depth part normalises first; the 2-D maps and the
// entrance-cell tables (which read its totals) next; the data files write
// the normalised values.
void species_results(int k, int w) {
  const auto& s = rs::state();
  const bool two_d = s.optc.iprint != 0 && k == 1;  // the maps hold all species: once
  yields(k, w);
  o1d971(k);
  if (two_d) o2d971(k);
  if (s.optc.imark != 0 && s.markp.nmark != 0) oea971();

  if (s.optc.iplot == 0) return;  // no data files
  s1d971(k);
  if (two_d) s2d971(k);
  if (s.optc.imark != 0) sea971(k);  // last in the section
}

}  // namespace

void run_echo(int k) {
  auto& s = rs::state();
  const int u = s.inout.iuout;
  const auto& in = s.initc;
  const auto& pj = s.projc;
  const auto& tg = s.targc;
  const auto& op = s.optc;

  rec::write(u,
             "(1X,/,1X,'ALL UNITS EV,ANGSTROM RHO(G/CM3)',/,/,6X,'Z1',8X,'M1',8X,'E0',8X,'EPS0',"
             "6X,'IX0',7X,'NH',/,2X,4E10.3,2I10,/)",
             in.z1(k), in.m1(k), in.e0(k), pj.eps0(k), in.ix0, in.nh);
  rec::write(u, "(6X,'THETA0',4X,'PHI0',6X,'ALPHA',5X,'BETA',6X,'GAMMA',/,2X,5E10.3,/)",
             s.inia.theta0, s.inia.phi0, s.inia.alpha, s.inia.beta, s.inia.gamma);
  if (s.latt.idef != 1) {
    rec::write(u,
               "(6X,'DOSE',6X,'NDOSE',5X,'NHH',7X,'IDISPL',4X,'ipvacl',4X,'pvacl',3X,'pvacl1',/)");
    rec::write(u, "(2X,E10.3,2(I5,5X),2I10,2E10.3,/)", s.dose.dose, s.dose.ndose, s.dose.nhh,
               s.idispl.idispl, s.pvacl.ipvacl, s.pvacl.pvacl, s.pvacl.pvacl1);
  }
  if (s.split.nsplmx != 0) {
    rec::write(u,
               "(/,/,10X,'Effective splitting procedure',/,/,10X,'splitting parameters:',3X,"
               "'nsplmx=',I5,3X,'vz1=',E10.3,3X,'ninit=',I5,3X,'vz2=',E10.3,3X,'inf=',I5,/,/)",
               s.split.nsplmx, s.split.vz1, s.split.ninit, s.split.vz2, s.split.inf);
    rec::write(u, "(/,10X,'SIGDEPTH=',E10.3,1X,'nm')", s.split1.sigdepth * 0.1);  // Angstrom to nm
  }
  rec::write(u, "(/,10X,'ARHO=',E10.3,1X,'Angstroem**-3')", tg.arho);
  rec::write(u, "(/,/,6X,'THDIV',5X,'THCAL',/)");
  rec::write(u, "(2X,2E10.3,/)", s.div.thdiv, s.div.thcal);
  rec::write(u, "(6X,'EC1',7X,'XC1',7X,'YC1',7X,'ZC1',7X,'fproj',5X,/,2X,5E10.3,/)", pj.ec1,
             pj.xc1, pj.yc1, pj.zc1, pj.fproj);
  rec::write(u, "(6X,'CW',8X,'CWSC',6X,'CWH',7X,'CWHSC',/,2X,4E10.3,/)", s.cwidth.cw,
             s.cwidth.cwsc, s.cwidth.cwh, s.cwidth.cwhsc);
  rec::write(u,
             "(6X,'IPRINT',4X,'IDAM',6X,'INORM',5X,'IPLOT',5X,'IMARK',5X,'IMASEL',4X,'IOPT',6X,"
             "'IOPT1',5X,'IPLS',6X,'iz',8X,'itraj',5X,'inn',/,12I10,/)",
             op.iprint, op.idam, op.inorm, op.iplot, op.imark, op.imasel, op.iopt, op.iopt1, op.ipls,
             s.iz.iz, s.traj.itraj, s.iz.inn);
  // ELVW shows the largest relative electronic loss per free path, the
  // reciprocal of the value the run input carries.
  rec::write(u,
             "(5X,'TMIN=',E10.3,4X,'CHI2W=',E10.3,1X,'ELVW=',E10.3,2X,'itau=',I5,2X,'ielstr=',I5,/)",
             pj.tmin, pj.chi2w, rec::flushed(1.0 / pj.elvw), s.ielstr.itau, s.ielstr.ielstr);
  rec::write(u, "(5X,'IXF=',I20,/)", s.rand.ixf);
  rec::write(u, "(5X,'ICC=',I10,2X,'ICM=',I10,2X,'ICMIT=',I15,/)", s.iterc.icc, s.iterc.icm,
             s.iterc.icmit);
  if (s.traj.itraj == 1) {
    rec::write(u,
               "(5X,'ntraj=',I5,8X,'ntrcl=',I5,8X,'xdl=',E10.3,8X,'xdh=',E10.3,8X,'trafj=',A12)",
               s.traj.ntraj, s.traj.ntrcl, s.traj.xdl, s.traj.xdh, s.traj.trafj);
  }
  rec::write(u, "(/,/,5X,'i110:',I5)", s.i110.i110);

  // The potential of the run: its screening terms and the constants of the
  // scattering formula, then C5 once more on its own line.
  rec::write(u, "(/,/,5X,'PARAMETERS FOR  POTENTIAL AND MAGIC PROCEDURE',/)");
  rec::write(u, "(5X,'CV',10X,'BV',10X,'CCA',/)");
  const auto& pt = s.potenc;
  const int iopt = op.iopt;
  for (int j = 1; j <= s.it.nexp; ++j)
    rec::write(u, "(5X,3(E10.4,2X),/)", pt.cv(j, iopt), pt.bv(j, iopt), pt.cca(j, iopt));
  rec::write(u, "(29X,E10.4,/)", pt.cca(5, iopt));
  rec::write(u, "(5X,'PRECR =',E10.4,/)", s.it.precr);

  layer_blocks(k);

  rec::write(u, "(/,/,/,6X,'lattice type=',I4,5X,'lattice constant=',E10.3,/)", s.latt.ltype,
             s.latt.alat);
  rec::write(u, "(6X,'RHO',7X,'TT',/,2E10.3,/)", tg.rho, s.geomc.tt);
  rec::write(u,
             "(6X,'Z',9X,'MT',8X,'ED',8X,'EF',8X,'CK',8X,'ELSC',6X,'T',9X,'TD',8X,'alamb',/,"
             "9E10.3,/)",
             tg.z, tg.mt, tg.ed, tg.ef, tg.ck, tg.elsc, tg.t, tg.td, s.lamb.alamb(k));
  rec::write(u,
             "(6X,'cex',7X,'cex1',6X,'cex2',6X,'LM',8X,'FD',8X,'KD',8X,'A',9X,'F',/,8E10.3,/)",
             tg.cex, s.cex1.cex1(k), s.cex1.cex2(k), s.geomc.lm, tg.fd, tg.kd, pj.a(k), pj.f(k));
  // The mean-square thermal displacement becomes, once, its root.
  if (k == 1) s.zlattd.zlattd = std::sqrt(s.zlattd.zlattd);
  rec::write(u, "(/,6X,'zlattd (A):',E10.3)", s.zlattd.zlattd);
  rec::write(u, "(/,5X,'ES1=',3X,E10.3,5X,'ES2=',3X,E10.3,3X,'cosurf=',3(I2,1X),/)", s.surfc.es1,
             s.surfc.es2, s.surfc.cosurf(1), s.surfc.cosurf(2), s.surfc.cosurf(3));
}

void out981() {
  const auto& s = rs::state();
  const int u = s.inout.iuout;
  const auto& fout = s.inout.fout;

  rec::open(u, fout.trimmed(), rec::Status::Unknown);
  rec::write(rec::kStdout, "(10X,'start out981')");
  if (s.wrirea.irea == -1) {
    // The rerun file was refused: no histories ran, the report stays empty
    // (and open until the program ends).
    rec::write(rec::kStdout, "(10X,'end out981')");
    return;
  }
  rec::write(rec::kStdout, "(10X,'writing to output file',5X,A14)", fout);

  rec::write(u, "(/,10X,'Velmora-SKAD',/,/,/)");
  rec::write(u, "(5X,'irea=',I4,4X,'iwri',I4,4X,'filename:',A14,/)", s.wrirea.irea, s.wrirea.iwri,
             s.wrirea.fnrr);
  if (s.inip.iinip != 0)
    rec::write(u, "(5X,'input file for incident points:',5X,A12,/)", s.inip.finip);
  if (s.pvac0.ipred != 0)
    rec::write(u, "(5X,'input file for predamage:',5X,A14,/)", s.pvac0.fpred);
  model_line();

  int w = 0;  // atoms in one ion
  for (int k = 1; k <= s.initc.nspec; ++k) w += s.initc.nat(k);
  for (int k = 1; k <= s.initc.nspec; ++k) {
    run_echo(k);
    species_results(k, w);
  }

  rec::write(rec::kStdout, "(10X,'output file',3X,A14,3X,'closed')", fout);
  rec::close(u);
  rec::write(rec::kStdout, "(10X,'end out981')");
}

}  // namespace rp
