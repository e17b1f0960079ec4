// Hand-filled run states for the report tests: the settings a run input file
// would give, the derived values and accumulators a run would leave, chosen
// small and round so that every printed number can be checked by hand.
#pragma once

#include <string>

#include "runstate/runstate.h"
#include "vsk981/reports/o1d971.h"

namespace rptest {

inline constexpr int kReportUnit = 8;
inline constexpr int k1dUnit = 9;

// A fresh state with the settings common to every case: boron into (100)
// silicon, 100 histories, no layers, no splitting, no 2-D statistics and no
// marker planes, the universal potential, stopping model 23 (no model line).
inline rs::RunState& fresh(const std::string& stem) {
  rs::reset();
  rp::reset_tables();
  auto& s = rs::state();
  s.inout.iuout = kReportUnit;
  s.inout.fout = (stem + ".OUT").c_str();
  s.inout1.iu1d = k1dUnit;
  s.inout1.iu2d = 10;
  s.inout1.iuea = 11;
  for (int k = 1; k <= 3; ++k) s.inout1.f1d(k) = (stem + ".1D" + std::to_string(k)).c_str();
  s.wrirea.iunrr = 12;
  s.wrirea.fnrr = (stem + ".ST").c_str();
  s.wrirea.iwri = 1;
  s.wrirea.irea = 0;

  s.initc.nspec = 1;
  s.initc.nat(1) = 1;
  s.initc.z1(1) = 5.0;
  s.initc.m1(1) = 11.0;
  s.initc.e0(1) = 10000.0;
  s.initc.nh = 100;
  s.initc.ix0 = 1234;
  s.rand.ixf = 1234;
  s.projc.eps0(1) = 0.25;
  s.projc.a(1) = 0.1749;
  s.projc.f(1) = 2.5e-5;
  s.lamb.alamb(1) = 1.0;
  s.cex1.cex1(1) = 0.5;
  s.cex1.cex2(1) = 0.75;

  s.latt.idef = 1;
  s.latt.ltype = 4;
  s.latt.alat = 2.715;
  s.inia.theta0 = 7.0;
  s.inia.phi0 = 30.0;
  s.inia.alpha = 0.9925;
  s.inia.beta = 0.1;
  s.inia.gamma = -0.0625;
  s.div.thdiv = 0.5;
  s.projc.tmin = 1.0;
  s.projc.chi2w = 0.05;
  s.projc.elvw = 20.0;  // ELVW prints 0.05
  s.projc.ec1 = 5.0;
  s.projc.xc1 = 4000.0;
  s.projc.yc1 = 1000.0;
  s.projc.zc1 = 1000.0;
  s.projc.fproj = 1.5;
  s.cwidth.cw = 10.0;
  s.cwidth.cwh = 20.0;
  s.cwidth.cwsc = 50.0;
  s.cwidth.cwhsc = 100.0;
  s.optc = {.iprint = 0, .idam = 1, .inorm = 1, .iplot = 1, .imark = 0, .imasel = 0, .iopt = 2,
            .iopt1 = 23, .ipls = 4};
  s.ielstr.ielstr = 0;
  s.ielstr.itau = 1;
  s.it.nexp = 4;
  s.it.precr = 0.001;
  s.iterc.icm = 5000;
  s.iterc.icmit = 12345;
  s.targc.z = 14.0;
  s.targc.mt = 28.0855;
  s.targc.ck = 1.0;
  s.targc.cex = 1.0;
  s.targc.elsc = 0.5;
  s.targc.rho = 2.33;
  s.targc.arho = 0.04995;
  s.targc.fd = 0.01;
  s.targc.kd = 0.1;
  s.targc.ed = 15.0;
  s.targc.ef = 0.0;
  s.targc.t = 300.0;
  s.targc.td = 543.0;
  s.geomc.lm = 2.715;
  s.geomc.tt = 1.0e6;
  s.iz.iz = 5;
  s.iz.inn = 1;
  s.layer.nlayer = 1;
  s.zlattd.zlattd = 0.0064;  // root 0.08 Angstrom
  s.surfc.es1 = 4.7;
  s.surfc.es2 = 4.7;
  s.surfc.cosurf(1) = 1;
  s.surfc.cosurf(2) = 0;
  s.surfc.cosurf(3) = 0;
  return s;
}

// Fills the moment sums of species k from stopping points at depths x[j]
// with weights n[j], lateral coordinate y[j] and path length pl[j].
inline void add_stops(int k, int count, const double* x, const double* y, const double* pl,
                      const double* n) {
  auto& sm = rs::state().sum.sum;
  for (int j = 0; j < count; ++j) {
    const double xx = x[j], yy = y[j], p = pl[j], w = n[j];
    sm(k, 1) += w * xx;
    sm(k, 2) += w * xx * xx;
    sm(k, 3) += w * xx * xx * xx;
    sm(k, 4) += w * xx * xx * xx * xx;
    sm(k, 5) += w * yy * yy;
    sm(k, 6) += w * xx * yy * yy;
    sm(k, 7) += w * xx * xx * yy * yy;
    sm(k, 8) += w * yy * yy * yy * yy;
    sm(k, 9) += w * p;
    sm(k, 10) += w * p * p;
  }
}

// Entrance-cell masks as the set-up of the dechanneling statistics leaves
// them, drawn as 13 rows uj = -6 (top) to 6 of 13 cells ui = -6 to 6: '-'
// marks a cell outside the symmetry region of the surface orientation (-1
// in chan(., ., 1), chan(., ., 2) and dechmk), '.' any other cell. The cells
// with ui = 0 or uj = 0 are never masked.
using MaskPicture = const char* const[13];

// (100) with i110 = 1: the rows uj = -6 and 6.
inline MaskPicture kMask100Strip = {
    "------.------", ".............", ".............", ".............", ".............",
    ".............", ".............", ".............", ".............", ".............",
    ".............", ".............", "------.------"};
// (100) with i110 not 1: |ui| + |uj| > 6.
inline MaskPicture kMask100 = {
    "------.------", "-----...-----", "----.....----", "---.......---", "--.........--",
    "-...........-", ".............", "-...........-", "--.........--", "---.......---",
    "----.....----", "-----...-----", "------.------"};
// (110): |ui| = 6, |uj| = 6, |uj| = 5 with |ui| >= 3, |uj| = 4 with |ui| >= 4.
inline MaskPicture kMask110 = {
    "------.------", "----.....----", "---.......---", "-...........-", "-...........-",
    "-...........-", ".............", "-...........-", "-...........-", "-...........-",
    "---.......---", "----.....----", "------.------"};
// (111): |ui| = 6, |uj| = 6, and ui <= 3, 1, -2, -4 for |uj| = 5, 4, 3, 2.
inline MaskPicture kMask111 = {
    "------.------", "------.---..-", "------.-....-", "-----.......-", "---.........-",
    "-...........-", ".............", "-...........-", "---.........-", "-----.......-",
    "------.-....-", "------.---..-", "------.------"};

inline void mask_cells(MaskPicture picture) {
  auto& s = rs::state();
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui)
      if (picture[uj + 6][ui + 6] == '-')
        s.chan.chan(ui, uj, 1) = s.chan.chan(ui, uj, 2) = s.dechan.dechmk(ui, uj) = -1;
}

// Case "single": one species with damage quantities and the dechanneling
// statistics (iz = 12), normalised per implanted ion (inorm = 1): 100
// histories, 4 backscattered, so cnorm = 96. The range profile fills
// intervals 1 to 4, the deposition 1 to 5; interval 6 is empty, so the table
// has 5 rows and nrow = 6.
inline void fill_single() {
  auto& s = fresh("SNGL");
  s.iz.iz = 12;
  s.iz.inn = 2;
  s.countc.ncoll = 4850;
  s.countc.nback(1) = 4;
  s.countc.eback(1) = 12000.0;
  auto& st = s.storc.storc;
  const double range[] = {9.6, 28.8, 38.4, 19.2};  // 96 stopped ions
  const double path[] = {0.0, 19.2, 38.4, 38.4};
  for (int i = 1; i <= 4; ++i) {
    st(i, 7) = range[i - 1];
    st(i, 10) = path[i - 1];
  }
  const double vac[] = {48.0, 96.0, 144.0, 96.0, 9.6};
  for (int i = 1; i <= 5; ++i) {
    st(i, 1) = vac[i - 1];
    st(i, 6) = vac[i - 1];
    st(i, 2) = 30.0 * vac[i - 1];   // damage energy, eV
    st(i, 5) = 960.0 * i;           // phonons
    st(i, 3) = 96000.0 / i;         // ionisation by the ions
    st(i, 4) = 1920.0 * i;          // ionisation by the recoils
  }
  s.dechan.dechf(2, 1) = 9.6;
  s.dechan.dechf(3, 1) = 19.2;
  // Moment sums of 96 stopped ions at depths 5, 15, 25, 35 (10, 30, 40, 16
  // of them), path lengths 1.5 times the depth.
  const double x[] = {5.0, 15.0, 25.0, 35.0}, y[] = {0.0, 0.0, 0.0, 0.0},
               pl[] = {7.5, 22.5, 37.5, 52.5}, n[] = {10.0, 30.0, 40.0, 16.0};
  add_stops(1, 4, x, y, pl, n);
}

// Case "molecular": a BF2 ion (B nat 1, F nat 2, W = 3) through a 100
// Angstrom SiO2 layer (two components) into the substrate; range and path
// profiles per history, damage per implanted ion (inorm = 3). 100 histories,
// 2 B and 7 F backscattered, 3 atoms transmitted: cnorm = 100 - 3 - 9 div 3
// = 94. Splitting, the damage-accumulation lines, the trajectory line, the
// incident-point and predamage lines and the UNIVERSAL model line are on.
// The B table runs 7 rows (range to interval 7), the F table 6 (its range
// and the damage end at interval 6).
inline void fill_molecular() {
  auto& s = fresh("BF2M");
  s.initc.nspec = 2;
  s.initc.nat(1) = 1;
  s.initc.nat(2) = 2;
  s.initc.z1(1) = 5.0;
  s.initc.m1(1) = 11.009;
  s.initc.e0(1) = 11000.0;
  s.initc.z1(2) = 9.0;
  s.initc.m1(2) = 18.998;
  s.initc.e0(2) = 19000.0;
  s.projc.eps0(2) = 0.2;
  s.projc.a(2) = 0.1644;
  s.projc.f(2) = 1.05e-5;
  s.lamb.alamb(2) = 1.25;
  s.cex1.cex1(2) = 0.625;
  s.cex1.cex2(2) = 0.875;

  s.optc.inorm = 3;
  s.optc.iopt1 = 1;  // with iopt = 2: the UNIVERSAL model line
  s.latt.idef = 2;
  s.dose.dose = 1.0e14;
  s.dose.ndose = 50;
  s.dose.nhh = 2;
  s.idispl.idispl = 1;
  s.pvacl.ipvacl = 3;
  s.pvacl.pvacl = 0.5;
  s.pvacl.pvacl1 = 0.25;
  s.split.nsplmx = 5;
  s.split.vz1 = 2.0;
  s.split.ninit = 3;
  s.split.vz2 = 0.125;
  s.split1.sigdepth = 4000.0;  // prints 400 nm
  s.traj.itraj = 1;
  s.traj.ntraj = 10;
  s.traj.ntrcl = 2;
  s.traj.xdl = 0.0;
  s.traj.xdh = 500.0;
  s.traj.trafj = "BF2M.TRJ";
  s.i110.i110 = 1;
  s.inip.iinip = 1;
  s.inip.finip = "POINTS.DAT";
  s.pvac0.ipred = 1;
  s.pvac0.fpred = "PREDAM.DAT";

  s.layer.nlayer = 2;
  s.layer.ttl(2) = 100.0;
  s.layer.ncl(2) = 2;
  s.layer.rhol(2) = 2.2;
  s.layer.tl(2, 1) = 0.3333;
  s.layer.zll(2, 1) = 14.0;
  s.layer.mtl(2, 1) = 28.0855;
  s.layer.tl(2, 2) = 0.6667;
  s.layer.zll(2, 2) = 8.0;
  s.layer.mtl(2, 2) = 15.999;
  s.lambl.alambl(2, 1) = 1.5;
  s.lambl.alambl(2, 2) = 1.75;

  s.countc.ncoll = 12500;
  s.countc.nback(1) = 2;
  s.countc.nback(2) = 7;
  s.countc.ntrans = 3;
  s.countc.eback(1) = 4000.0;
  s.countc.eback(2) = 21000.0;
  s.countc.etrans = 6000.0;
  s.iterc.icc = 7;

  auto& st = s.storc.storc;
  // Stopped atoms: 97 B (per history /1000), 192 F (per history /2000).
  const double rb[] = {10.0, 20.0, 30.0, 20.0, 10.0, 5.0, 2.0};
  const double pb[] = {0.0, 10.0, 20.0, 30.0, 20.0, 10.0, 7.0};
  const double rf[] = {40.0, 80.0, 50.0, 20.0, 2.0};
  const double pf[] = {0.0, 40.0, 80.0, 50.0, 22.0};
  for (int i = 1; i <= 7; ++i) {
    st(i, 7) = rb[i - 1];
    st(i, 10) = pb[i - 1];
  }
  for (int i = 1; i <= 5; ++i) {
    st(i, 8) = rf[i - 1];
    st(i, 11) = pf[i - 1];
  }
  // Damage and deposition of all species (per implanted ion: / 940).
  const double vac[] = {94.0, 188.0, 282.0, 188.0, 94.0, 9.4};
  for (int i = 1; i <= 6; ++i) {
    st(i, 1) = vac[i - 1];
    st(i, 6) = 0.5 * vac[i - 1];
    st(i, 2) = 25.0 * vac[i - 1];
    st(i, 5) = 940.0 * (i + 1);
    st(i, 3) = 9400.0 * (7 - i);
    st(i, 4) = 470.0 * i;
  }
  const double xb[] = {5.0, 15.0, 25.0, 35.0, 45.0, 55.0, 65.0},
               yb[] = {3.0, -4.0, 6.0, -2.0, 8.0, -5.0, 1.0},
               plb[] = {9.0, 21.0, 33.0, 44.0, 58.0, 66.0, 80.0},
               nb[] = {10.0, 20.0, 30.0, 20.0, 10.0, 5.0, 2.0};
  add_stops(1, 7, xb, yb, plb, nb);
  // F: 96 trajectories (192 atoms of weight nat = 2; the sums count trajectories).
  const double xf[] = {5.0, 15.0, 25.0, 35.0, 45.0}, yf[] = {2.0, -3.0, 4.0, -1.0, 5.0},
               plf[] = {8.0, 19.0, 30.0, 42.0, 51.0}, nf[] = {20.0, 40.0, 25.0, 10.0, 1.0};
  add_stops(2, 5, xf, yf, plf, nf);
}

// Case "nodamage": arsenic, no damage quantities (idam = 0), per history
// (inorm = 2, cnorm = nh = 200), the dechanneling statistics on (iz = 12),
// the ZIEGLER, BIERSACK, LITTMARK model line (iopt1 = 2, iopt = 1). The range
// profile covers 60 intervals of 5 Angstrom: the table stops after 50 rows,
// nrow = 51, and the DCP rows run to 54.
inline void fill_nodamage() {
  auto& s = fresh("ASND");
  s.initc.z1(1) = 33.0;
  s.initc.m1(1) = 74.922;
  s.initc.e0(1) = 100000.0;
  s.initc.nh = 200;
  s.initc.ix0 = 987654321;
  s.rand.ixf = 987654321;
  s.projc.eps0(1) = 0.8;
  s.projc.a(1) = 0.1342;
  s.projc.f(1) = 8.0e-6;
  s.cwidth.cw = 5.0;
  s.optc.idam = 0;
  s.optc.inorm = 2;
  s.optc.iopt = 1;
  s.optc.iopt1 = 2;
  s.it.nexp = 3;
  s.traj.itraj = 2;
  s.iz.iz = 12;
  s.surfc.cosurf(1) = 1;
  s.surfc.cosurf(2) = 1;
  s.surfc.cosurf(3) = 0;
  s.countc.ncoll = 60000;
  s.countc.ntrans = 1;
  s.countc.etrans = 2500.0;
  auto& st = s.storc.storc;
  // 199 stopped ions: a triangle rising over intervals 1..30 and falling over 31..60.
  for (int i = 1; i <= 60; ++i) {
    const double v = i <= 30 ? i : 61 - i;  // 2 * 465 = 930 weight units
    st(i, 7) = 199.0 * v / 930.0;
    st(i, 10) = 199.0 * v / 930.0;
    if (i % 10 == 0) s.dechan.dechf(i, 1) = 2.0;
  }
  const double x[] = {37.5, 150.0, 300.0}, y[] = {0.0, 0.0, 0.0}, pl[] = {60.0, 200.0, 320.0},
               w[] = {49.75, 99.5, 49.75};
  add_stops(1, 3, x, y, pl, w);
}

// Case "twod": every section of a species: 2-D statistics (iprint = 1),
// the dechanneling statistics with entrance cells (iz = 12, (100) surface,
// i110 = 0), two marker planes (imark = 1) and all data files. Two species
// of one atom each (B and P, W = 2), 10 histories, all implanted, per
// implanted ion (inorm = 1): cnorm = 10, the depth columns / 100, the maps /
// fnorm = 10 cwh cw = 500. The damage fills intervals 1 to 3: both depth
// tables have 3 rows (nrow = 4) and the maps print rows 1 to 5.
inline void fill_twod() {
  auto& s = fresh("TWOD");
  s.initc.nspec = 2;
  s.initc.nh = 10;
  s.initc.z1(2) = 15.0;
  s.initc.m1(2) = 30.974;
  s.initc.e0(2) = 20000.0;
  s.initc.nat(2) = 1;
  s.projc.eps0(2) = 0.2;
  s.projc.a(2) = 0.1562;
  s.projc.f(2) = 1.0e-5;
  s.lamb.alamb(2) = 1.0;
  s.cex1.cex1(2) = 0.5;
  s.cex1.cex2(2) = 0.75;
  s.optc.iprint = 1;
  s.optc.imark = 1;
  s.iz.iz = 12;
  s.iz.inn = 0;
  s.cwidth.cw = 10.0;
  s.cwidth.cwsc = 10.0;  // row labels 1, 2, 3, ...
  s.cwidth.cwh = 5.0;
  s.cwidth.cwhsc = 5.0;  // column labels -30 to 30 by 2
  s.inout1.f2d(1) = "TWOD.2D";
  s.inout1.fea(1) = "TWOD.EA1";
  s.inout1.fea(2) = "TWOD.EA2";
  s.countc.ncoll = 500;

  auto& st = s.storc.storc;
  const double b[] = {4.0, 6.0, 0.0}, pb[] = {2.0, 6.0, 2.0};  // B stopped, path lengths
  const double p[] = {5.0, 3.0, 2.0}, pp[] = {3.0, 4.0, 3.0};  // P
  const double ion[] = {1000.0, 600.0, 200.0}, rion[] = {100.0, 100.0, 0.0};
  const double phon[] = {200.0, 100.0, 50.0}, dam[] = {300.0, 150.0, 50.0};
  const double vac[] = {10.0, 5.0, 1.0};
  for (int i = 1; i <= 3; ++i) {
    st(i, 7) = b[i - 1], st(i, 10) = pb[i - 1];
    st(i, 8) = p[i - 1], st(i, 11) = pp[i - 1];
    st(i, 3) = ion[i - 1], st(i, 4) = rion[i - 1];
    st(i, 5) = phon[i - 1], st(i, 2) = dam[i - 1];
    st(i, 1) = vac[i - 1], st(i, 6) = vac[i - 1];
  }
  // Stopping points: B 4 at 5 and 6 at 15 Angstrom; P 5 at 5, 3 at 15, 2 at 25.
  const double xb[] = {5.0, 15.0}, yb[] = {2.5, -2.5}, plb[] = {8.0, 20.0}, nb[] = {4.0, 6.0};
  add_stops(1, 2, xb, yb, plb, nb);
  const double xp[] = {5.0, 15.0, 25.0}, yp[] = {2.5, 7.5, -12.5}, plp[] = {7.0, 18.0, 30.0},
               np[] = {5.0, 3.0, 2.0};
  add_stops(2, 3, xp, yp, plp, np);

  // The maps (lateral column l holds (l - 1) cwh <= y < l cwh for l >= 1,
  // column -n the y of -(n - 1) cwh < y <= -(n - 2) cwh).
  auto& par = s.stor22.par2d;
  par(1, 1) = 4.0, par(1, -2) = 3.0, par(1, 2) = 2.0;
  par(2, 1) = 5.0, par(2, 3) = 4.0;
  par(3, -3) = 2.0;
  auto& ele = s.stor21.ele2d;
  ele(1, 1) = 600.0, ele(1, -2) = 500.0, ele(2, 1) = 700.0, ele(3, -3) = 200.0;
  auto& nuc = s.stor21.nuc2d;
  nuc(1, 2) = 500.0, nuc(2, -2) = 250.0, nuc(3, 1) = 100.0;
  auto& v2 = s.stor21.vac2d;
  v2(1, 1) = 6.0, v2(1, -2) = 4.0, v2(2, 2) = 5.0, v2(3, -30) = 1.0;
  auto& r2 = s.stor22.rec2d;
  r2(1, 1) = 10.0, r2(2, 1) = 5.0, r2(3, 30) = 1.0;

  // Entrance cells: 6 ions stayed channeled, 3 dechanneled (B 2 in
  // interval 2, P 1 in interval 3).
  mask_cells(kMask100);
  s.chan.chan(1, 1, 1) = 3;
  s.chan.chan(-1, 2, 1) = 2;
  s.chan.chan(2, -1, 1) = 1;
  s.dechan.dechmp(2, 1, 1) = 2.0;
  s.dechan.dechmp(3, -2, -2) = 1.0;
  s.dechan.dechf(2, 1) = 2.0;
  s.dechan.dechf(3, 2) = 1.0;

  // Marker 1 at 10 Angstrom, marker 2 at 1000 (never reached); energy bins
  // of 10 keV up to 20 keV (nE = 4), angle bins of 5 degrees. Inward: 10 B
  // in energy bin 2 (7 of them with a non-negative lateral cosine), 10 P in
  // bin 3; outward: one B in bin 2, angle bin 6.
  s.markp.nmark = 2;
  s.markp.imkf = 0;
  auto& mp = s.markp.markp;
  for (int m = 1; m <= 2; ++m) {
    mp(m, 2) = 10000.0, mp(m, 3) = 20000.0;
    mp(m, 4) = 5.0, mp(m, 5) = 90.0;
  }
  mp(1, 1) = 10.0;
  mp(2, 1) = 1000.0;
  auto& hc = s.stormc.stormc;
  auto& h1 = s.storm1.storm1;
  hc(1, 2, 2, 1) = 4, hc(1, 2, 3, 1) = 3, h1(1, 2, 2, 1) = 3;
  hc(1, 3, 2, 1) = 5, h1(1, 3, 4, 1) = 5;
  hc(1, 2, 22, 1) = 7, h1(1, 2, 22, 1) = 3, hc(1, 3, 22, 1) = 5, h1(1, 3, 22, 1) = 5;
  hc(1, 4, 2, 1) = 9, hc(1, 4, 3, 1) = 3, h1(1, 4, 2, 1) = 3, h1(1, 4, 4, 1) = 5;
  hc(1, 2, 6, 2) = 1, hc(1, 2, 22, 2) = 1, hc(1, 4, 6, 2) = 1;
}

}  // namespace rptest
