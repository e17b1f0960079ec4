// Histories per second of the ion-history loop on the three boron fixtures
// (10 keV boron into (100) silicon at 7 degrees, at 0 degrees, and under
// 1000 A of amorphous silicon; 300 histories each), with the splitting of the
// run input file (on, automatic depth) and without it. Only pro981 is timed:
// the run input is read and the stopping table built before.
//
//   build/bench/transport_bench
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "records/fpmode.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"

namespace {

const char* const kCases[][2] = {
    {"B10S", "B 10 keV into (100) Si, 7 deg"},
    {"B10C", "B 10 keV into (100) Si, 0 deg (channeling)"},
    {"B10A", "B 10 keV, 1000 A amorphous Si on (100) Si"},
};

bool g_split = true;
const char* g_stem = "";
double g_seconds = 0.0;
int g_histories = 0;

void body() {
  rs::reset();
  tr::reset_tables();
  tr::reset_loop();
  {
    std::ifstream in(std::string(VSK_SOURCE_DIR) + "/tests/fixtures/" + g_stem + ".DAT", std::ios::binary);
    std::ofstream out("bench.DAT", std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
  rs::RunState& st = rs::state();
  st.inout.iuinp = 7;
  st.inout.finp.assign("bench.DAT");
  vsk::in981();
  vsk::sec971();
  st.wrirea.iwri = 0;
  if (!g_split) st.split.nsplmx = 0;
  const auto t0 = std::chrono::steady_clock::now();
  tr::pro981();
  g_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  g_histories = st.initc.nh;
  std::remove("bench.DAT");
}

}  // namespace

int main() {
  rec::set_fp_mode();  // as the simulator runs
  std::printf("%-44s %-10s %10s %10s\n", "case", "splitting", "seconds", "hist/s");
  for (const auto& c : kCases) {
    for (bool split : {true, false}) {
      g_stem = c[0];
      g_split = split;
      // The run's console lines go nowhere.
      std::fflush(stdout);
      const int saved = ::dup(1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::close(null);
      const int status = rec::run_program(body);
      ::dup2(saved, 1);
      ::close(saved);
      if (status != 0) return status;
      std::printf("%-44s %-10s %10.3f %10.0f\n", c[1], split ? "on" : "off", g_seconds,
                  g_histories / g_seconds);
    }
  }
  return 0;
}
