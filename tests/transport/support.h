// Run states for the transport tests: the records as the run input reader
// leaves them for a run input file of the input dialog (silicon substrate
// preset with the 1985 coefficients, boron ions, no damage accumulation),
// set directly so that each test starts from a known state.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"

namespace vsktest {

// Boron of e_kev keV into (100) silicon, tilt theta0, at 300 K, nh histories,
// iz = 1, no layers, splitting off.
inline void silicon_boron(double e_kev = 10.0, double theta0 = 7.0, int nh = 100) {
  rs::reset();
  tr::reset_tables();
  tr::reset_loop();
  rs::RunState& st = rs::state();
  st.inout.iuout = 10;
  st.inout.fout = "TEST.OUT";
  st.wrirea.iunrr = 14;
  st.wrirea.fnrr = "TEST.ST";
  st.wrirea.iwri = 0;
  st.wrirea.irea = 0;
  st.wrirea.nprog = 10;
  st.initc.nspec = 1;
  st.initc.nat(1) = 1;
  st.initc.z1(1) = 5.0;
  st.initc.m1(1) = 11.0;
  st.initc.e0(1) = e_kev * 1000.0;
  st.lamb.alamb(1) = 1.01;
  st.cex1.cex1(1) = 1.0;
  st.cex1.cex2(1) = 1.0;
  st.dose.ndose = nh;
  st.pvacl.ipvacl = -1;
  st.latt.idef = 1;
  st.initc.ix0 = 147483647;
  st.initc.nh = nh;
  st.inia.theta0 = theta0;
  st.projc.elvw = 1.0;
  st.projc.ec1 = 5.0;
  st.projc.xc1 = 1e10;
  st.projc.yc1 = 1e10;
  st.projc.zc1 = 1e10;
  st.cwidth.cw = 10.0;
  st.cwidth.cwsc = 10.0;
  st.optc.idam = 1;
  st.optc.inorm = 2;
  st.optc.iplot = 1;
  st.optc.ipls = 1;
  st.optc.iopt = 2;
  st.optc.iopt1 = 23;
  st.it.precr = 1e-5;
  st.it.nexp = 4;
  st.latt.ltype = 4;
  st.latt.alat = 2.715;
  st.targc.rho = 2.33;
  st.geomc.tt = 1e10;
  st.targc.z = 14.0;
  st.targc.mt = 28.09;
  st.targc.ck = 1.0;
  st.targc.cex = 1.0;
  st.targc.elsc = 0.0;
  st.targc.t = 300.0;
  st.targc.td = 500.0;
  st.iz.iz = 1;
  st.targc.ed = 15.0;
  st.targc.ef = 1e-7;
  // Layer position 1: the substrate.
  st.layer.nlayer = 1;
  st.layer.ncl(1) = 1;
  st.layer.rhol(1) = 2.33;
  st.layer.tl(1, 1) = 1.0;
  st.layer.zll(1, 1) = 14.0;
  st.layer.mtl(1, 1) = 28.09;
  st.lambl.alambl(1, 1) = 1.01;
  st.vfermc.vfermc = 0.97411;
  const double pc[13] = {2.072, 4.4516e-3, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3, 3.5198e-2,
                         1.0,   0.0,       0.0,    0.0,     1.0};
  for (int m = 1; m <= 13; ++m) st.protoc.protoc(m) = pc[m - 1];
  st.vfl.vfl(1, 1) = st.vfermc.vfermc;
  for (int m = 1; m <= 13; ++m) st.prol.prol(1, 1, m) = st.protoc.protoc(m);
  st.surfc.es1 = 2.8;
  st.surfc.es2 = 2.8;
  st.surfc.cosurf(1) = 1;
  st.split.vz1 = 0.75;
  st.split.vz2 = 10.0;
  st.split.ninit = 1;
}

// An amorphous layer of thickness ttl of pure silicon (the substrate's data)
// on top of the crystal, as layer position 2.
inline void add_silicon_layer(double ttl) {
  rs::RunState& st = rs::state();
  const int l = ++st.layer.nlayer;
  st.layer.ttl(l) = ttl;
  st.layer.ncl(l) = 1;
  st.layer.rhol(l) = 2.33;
  st.layer.tl(l, 1) = 1.0;
  st.layer.zll(l, 1) = 14.0;
  st.layer.mtl(l, 1) = 28.0;
  st.vfl.vfl(l, 1) = 0.97411;
  for (int m = 1; m <= 8; ++m) st.prol.prol(l, 1, m) = st.protoc.protoc(m);
  for (int k = 1; k <= st.initc.nspec; ++k) st.lambl.alambl(l, k) = st.lamb.alamb(k);
}

// Marker plane m at depth (Angstrom), with energy bins of width de up to
// emax (eV) and angle bins of width dang up to 90 degrees.
inline void marker_plane(int m, double depth, double de, double emax, double dang) {
  auto& mp = rs::state().markp.markp;
  mp(m, 1) = depth;
  mp(m, 2) = de;
  mp(m, 3) = emax;
  mp(m, 4) = dang;
  mp(m, 5) = 90.0;
}

// A file name of this test process (ctest runs the tests of one program in
// parallel in one folder): stem + the process id + ext, at most 14 characters
// for stems of up to 3.
inline std::string own_name(const char* stem, const char* ext) {
  return stem + std::to_string(::getpid() % 1000000) + ext;
}

// What f() prints on the console (unit 6).
template <class F>
std::string captured(F f) {
  const std::string name = own_name("con", ".txt");
  rec::flush(rec::kStdout);
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(fd, 1);
  ::close(fd);
  f();
  rec::flush(rec::kStdout);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  in.close();
  std::remove(name.c_str());
  return s.str();
}

}  // namespace vsktest
