// Time of the stopping-table build for one species: 10 keV boron into
// silicon, stopping model 23 (ZBL with the normalised Oen-Robinson profile,
// the input dialog's default), universal potential, the dialog's silicon
// preset. The table is built at the start of every run.
//
//   build/bench/sec971_bench
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "records/fpmode.h"
#include "runstate/runstate.h"
#include "vsk981/setup/sec971.h"

namespace {

void boron_into_silicon() {
  rs::reset();
  rs::RunState& st = rs::state();
  st.initc.nspec = 1;
  st.initc.z1(1) = 5.0;
  st.initc.m1(1) = 11.0;
  st.initc.e0(1) = 10000.0;
  st.lamb.alamb(1) = 1.01;
  st.cex1.cex1(1) = 1.0;
  st.cex1.cex2(1) = 1.0;
  st.targc.z = 14.0;
  st.targc.mt = 28.1;
  st.targc.ck = 1.0;
  st.targc.cex = 1.0;
  st.latt.alat = 2.715;
  st.iz.iz = 1;
  st.optc.iopt = 2;
  st.optc.iopt1 = 23;
  st.it.nexp = 4;
  st.it.precr = 1e-5;
  st.vfermc.vfermc = 0.97411;
  const double c[8] = {2.072, 0.0044516, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3, 0.035198};
  for (int m = 1; m <= 8; ++m) st.protoc.protoc(m) = c[m - 1];
  st.protoc.protoc(13) = 1.0;
}

}  // namespace

int main() {
  rec::set_fp_mode();  // as the simulator runs
  constexpr int kRounds = 5;
  double best = 1e9, total = 0.0;
  for (int round = 0; round < kRounds; ++round) {
    boron_into_silicon();
    const auto t0 = std::chrono::steady_clock::now();
    vsk::sec971();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, s);
    total += s;
  }
  std::printf("sec971, one species (B 10 keV in Si, model 23, universal): best %.3f s, mean %.3f s of %d\n",
              best, total / kRounds, kRounds);
  return 0;
}
