// Speed and memory of the simulator on fixed cases.
//
// Ion histories (pro981 alone: the run input file is read and the stopping
// table built before, untimed), each case with the splitting of its run input
// file (on, automatic depth) and without it (nsplmx 0):
//   B10S  10 keV boron into (100) silicon, 7 degrees, 300 K, model 23,
//         universal potential (tests/fixtures, 300 histories)
//   B10C  the same at 0 degrees: the ions enter along <100> and channel
//         (tests/fixtures, 300 histories)
//   A100  100 keV arsenic (mass 75) into (100) silicon, 7 degrees
//         (bench/cases, 300 histories)
//   B10M  10 keV boron into 100000 A of amorphous silicon on the crystal:
//         no ion leaves the layer (bench/cases, 5000 histories)
// Each case runs in a child process of its own, so that its peak resident
// memory (ru_maxrss) is its own; the run's console lines go to /dev/null.
//
// The stopping-table build (sec971) for one species, from the run input
// files of B10S (B 10 keV in Si) and A100 (As 100 keV in Si): best and mean
// of a few builds.
//
//   build/bench/vsk_bench [-t seconds] [case ...]
//
// -t repeats each case until its timed part has taken at least that long
// (default: one pass; sec971 always builds at least 5 times). Case names
// (B10S B10C A100 B10M sec971) run only those.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/fpmode.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* stem;  // run input file <stem>.DAT in dir
  const char* dir;   // below the source directory
  const char* what;
};

constexpr Case kRuns[] = {
    {"B10S", "tests/fixtures", "B 10 keV, (100) Si, 7 deg"},
    {"B10C", "tests/fixtures", "B 10 keV, (100) Si, 0 deg (channeling)"},
    {"A100", "bench/cases", "As 100 keV, (100) Si, 7 deg"},
    {"B10M", "bench/cases", "B 10 keV, 100000 A amorphous Si"},
};

// sec971 for the single species of these run input files.
constexpr Case kTables[] = {
    {"B10S", "tests/fixtures", "B 10 keV in Si"},
    {"A100", "bench/cases", "As 100 keV in Si"},
};

constexpr int kTableRounds = 5;

// What a child process sends back through its pipe.
struct Result {
  int status = 1;
  long long histories = 0;
  int passes = 0;
  double seconds = 0.0;  // transport: total of the timed passes
  double best = 0.0;     // sec971
  double mean = 0.0;
};

// Settings of the pass that run_program drives (it takes a plain function).
const Case* g_case = nullptr;
bool g_split = true;
double g_pass_seconds = 0.0;
long long g_pass_histories = 0;

// Copies the case's run input file into the working directory (the child's
// scratch directory) under its own name.
void copy_input(const Case& c) {
  const std::string name = std::string(c.stem) + ".DAT";
  std::ifstream in(std::string(VSK_SOURCE_DIR) + "/" + c.dir + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("vsk_bench: cannot read " + std::string(c.dir) + "/" + name);
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}

// A fresh state with the run input file read (the table not yet built).
void read_input() {
  rs::reset();
  tr::reset_tables();
  tr::reset_loop();
  rs::RunState& st = rs::state();
  st.inout.iuinp = 7;
  st.inout.finp.assign(std::string(g_case->stem) + ".DAT");
  vsk::in981();
}

void transport_pass() {
  read_input();
  vsk::sec971();
  rs::RunState& st = rs::state();
  st.wrirea.iwri = 0;  // no rerun file
  if (!g_split) st.split.nsplmx = 0;
  const auto t0 = std::chrono::steady_clock::now();
  tr::pro981();
  g_pass_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  g_pass_histories = st.initc.nh;
}

void table_pass() {
  read_input();
  const auto t0 = std::chrono::steady_clock::now();
  vsk::sec971();
  g_pass_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Result run_transport(double min_seconds) {
  Result r;
  do {
    if (const int s = rec::run_program(transport_pass); s != 0) {
      r.status = s;
      return r;
    }
    r.seconds += g_pass_seconds;
    r.histories += g_pass_histories;
    ++r.passes;
  } while (r.seconds < min_seconds);
  r.status = 0;
  return r;
}

Result run_table(double min_seconds) {
  Result r;
  double best = 1e300, total = 0.0;
  do {
    if (const int s = rec::run_program(table_pass); s != 0) {
      r.status = s;
      return r;
    }
    best = std::min(best, g_pass_seconds);
    total += g_pass_seconds;
    ++r.passes;
  } while (r.passes < kTableRounds || total < min_seconds);
  r.status = 0;
  r.best = best;
  r.mean = total / r.passes;
  r.seconds = total;
  return r;
}

// Runs one case in a child process in the scratch directory, its console
// lines to /dev/null; returns its result and its peak resident memory in MB.
Result in_child(const fs::path& scratch, const Case& c, bool split, bool table, double min_seconds,
                double& peak_mb) {
  std::fflush(stdout);
  std::fflush(stderr);
  int fd[2];
  if (::pipe(fd) != 0) {
    std::perror("vsk_bench: pipe");
    std::exit(1);
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    std::perror("vsk_bench: fork");
    std::exit(1);
  }
  if (pid == 0) {
    ::close(fd[0]);
    Result r;
    const int null = ::open("/dev/null", O_WRONLY);
    if (::chdir(scratch.c_str()) == 0 && null >= 0) {
      ::dup2(null, 1);
      ::close(null);
      g_case = &c;
      g_split = split;
      try {
        copy_input(c);
        r = table ? run_table(min_seconds) : run_transport(min_seconds);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        r.status = 1;
      }
    } else {
      std::perror("vsk_bench: scratch directory");
    }
    const ssize_t k = ::write(fd[1], &r, sizeof r);
    _exit(k == static_cast<ssize_t>(sizeof r) ? 0 : 1);
  }
  ::close(fd[1]);
  Result r;
  Result got;
  if (::read(fd[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) r = got;
  ::close(fd[0]);
  int wstatus = 0;
  struct rusage ru {};
  ::wait4(pid, &wstatus, 0, &ru);
  if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) r.status = r.status != 0 ? r.status : 1;
  peak_mb = ru.ru_maxrss / 1024.0;  // kilobytes on Linux
  // Whatever the case wrote stays out of the next one.
  for (const auto& e : fs::directory_iterator(scratch)) fs::remove_all(e.path());
  return r;
}

bool selected(const std::vector<std::string_view>& names, std::string_view name) {
  return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

int usage() {
  std::fprintf(stderr, "usage: vsk_bench [-t seconds] [case ...]\ncases:");
  for (const auto& c : kRuns) std::fprintf(stderr, " %s", c.stem);
  std::fprintf(stderr, " sec971\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double min_seconds = 0.0;
  std::vector<std::string_view> names;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-t") {
      if (i + 1 >= argc) return usage();
      char* end = nullptr;
      min_seconds = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || min_seconds < 0.0) return usage();
      continue;
    }
    bool known = a == "sec971";
    for (const auto& c : kRuns) known = known || a == c.stem;
    if (!known) return usage();
    names.push_back(a);
  }

  rec::set_fp_mode();  // as the simulator runs

  char tmpl[] = "/tmp/vsk_bench.XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) {
    std::perror("vsk_bench: mkdtemp");
    return 1;
  }
  const fs::path scratch = tmpl;
  int status = 0;

  bool any_run = false;
  for (const auto& c : kRuns) any_run = any_run || selected(names, c.stem);
  if (any_run) {
    if (min_seconds > 0.0)
      std::printf("ion histories (pro981 only), each case repeated for at least %g s\n", min_seconds);
    else
      std::printf("ion histories (pro981 only), one pass per case\n");
    std::printf("%-4s  %-38s %-9s %10s %9s %10s %8s\n", "case", "", "splitting", "histories", "seconds", "hist/s",
                "peak MB");
    for (const auto& c : kRuns) {
      if (!selected(names, c.stem)) continue;
      for (const bool split : {true, false}) {
        double peak = 0.0;
        const Result r = in_child(scratch, c, split, false, min_seconds, peak);
        if (r.status != 0) {
          std::fprintf(stderr, "vsk_bench: %s (splitting %s) ended with status %d\n", c.stem, split ? "on" : "off",
                       r.status);
          status = r.status;
          continue;
        }
        std::printf("%-4s  %-38s %-9s %10lld %9.3f %10.1f %8.1f\n", c.stem, c.what, split ? "on" : "off", r.histories,
                    r.seconds, r.histories / r.seconds, peak);
      }
    }
  }

  if (selected(names, "sec971")) {
    if (any_run) std::printf("\n");
    std::printf("stopping table (sec971), one species, model 23, universal potential\n");
    for (const auto& c : kTables) {
      double peak = 0.0;
      const Result r = in_child(scratch, c, true, true, min_seconds, peak);
      if (r.status != 0) {
        std::fprintf(stderr, "vsk_bench: sec971 for %s ended with status %d\n", c.what, r.status);
        status = r.status;
        continue;
      }
      std::printf("sec971  %-18s best %7.3f s  mean %7.3f s  of %d\n", c.what, r.best, r.mean, r.passes);
    }
  }

  std::error_code ec;
  fs::remove_all(scratch, ec);
  return status;
}
