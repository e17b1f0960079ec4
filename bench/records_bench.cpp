// Formatted output speed: one million reals written as E15.8 into a file,
// one value per record (as one write statement each) and five per record
// through one Writer, with stdio's printf as a yardstick.
//
//   build/bench/records_bench        (writes bench_e15.txt in the working directory)
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "records/records.h"

namespace {

constexpr int kValues = 1000000;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void report(const char* what, double s) {
  std::printf("%-44s %7.3f s  %6.1f ns/value\n", what, s, s / kValues * 1e9);
}

}  // namespace

int main() {
  std::mt19937_64 gen(1);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> expo(-30, 30);
  std::vector<double> v(kValues);
  for (double& x : v) x = mant(gen) * std::pow(10.0, expo(gen));

  const char* file = "bench_e15.txt";
  double best[3] = {1e9, 1e9, 1e9};
  for (int round = 0; round < 3; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    rec::open(20, file, rec::Status::Unknown);
    for (double x : v) rec::write(20, "(E15.8)", x);
    rec::close(20);
    best[0] = std::min(best[0], seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    rec::open(20, file, rec::Status::Unknown);
    rec::Writer w(20, "(5E15.8,5X)");
    for (double x : v) w.put(x);
    w.finish();
    rec::close(20);
    best[1] = std::min(best[1], seconds_since(t0));

    t0 = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(file, "w");
    for (double x : v) std::fprintf(f, "%15.8E\n", x);
    std::fclose(f);
    best[2] = std::min(best[2], seconds_since(t0));
  }
  std::printf("one million 8-byte reals in E15.8 (best of 3):\n");
  report("rec::write, one statement per value", best[0]);
  report("rec::Writer, (5E15.8,5X), 5 values a line", best[1]);
  report("fprintf %15.8E (stdio, for comparison)", best[2]);
  std::remove(file);
  return 0;
}
