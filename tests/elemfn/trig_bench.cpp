// Speed of the trigonometric functions beside the C library's, on the
// argument ranges of the simulator: nanoseconds per call over a table of
// 4096 arguments, the two forms run alternately in short rounds, the best
// of the rounds (31 by default).
// Run by hand, pinned to one core:  taskset -c 3 ./trig_bench [rounds]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "elemfn/trig.h"

namespace {

// Times ef functions against their C library counterparts on the same arguments and prints both
// costs and their ratio; below 1 means ef is faster. main draws the argument tables and passes
// them with a pair of lambdas to compare, which calls time_ns for the two sides in turn. The array
// form has its own loop in main, because it takes whole arrays.
constexpr int kN = 4096;
constexpr int kRepeat = 100;  // passes over the table per timing

struct Table {
  const char* name;
  std::vector<double> x;
};

// A linear congruential step modulo 2^64 (the unsigned product wraps); its top 53 bits times 2^-53
// give a fraction in [0, 1). A given seed yields the same table on every run.
std::vector<double> draw(double a, double b, unsigned seed) {
  std::vector<double> v(kN);
  std::uint64_t s = seed;
  for (double& x : v) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    x = a + (b - a) * static_cast<double>(s >> 11) * 0x1p-53;
  }
  return v;
}

// Volatile, so the store must happen and the timed results count as used; otherwise the compiler
// could remove the loops.
volatile double sink;

// No argument depends on an earlier result, so neighbouring calls may overlap in the processor:
// the figure is throughput, not the latency of one call.
template <class F>
double time_ns(const std::vector<double>& x, F f) {
  const auto t0 = std::chrono::steady_clock::now();
  double acc = 0.0;
  for (int r = 0; r < kRepeat; ++r)
    for (int i = 0; i < kN; ++i) acc += f(x[i]);
  const auto t1 = std::chrono::steady_clock::now();
  sink = acc;
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(kN) * kRepeat);
}

template <class F, class G>
void compare(const char* fname, const Table& t, int rounds, F ours, G libc) {
  double best_ours = 1e30, best_libc = 1e30;
  for (int r = 0; r < rounds; ++r) {
    // Interruptions only add time, so the minimum is the least disturbed round.
    best_ours = std::min(best_ours, time_ns(t.x, ours));
    best_libc = std::min(best_libc, time_ns(t.x, libc));
  }
  std::printf("%-8s %-22s ef %6.2f ns  std %6.2f ns  ratio %.3f\n", fname, t.name, best_ours, best_libc,
              best_ours / best_libc);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 31;
  const double twopi = 6.283185307179586;
  // The last two tables share seed 3, so they use the same fractions, over [0, 0.1] and over [1,
  // 1.1].
  const Table angles[] = {
      {"[0, 2pi)", draw(0.0, twopi, 1)},
      {"[0, pi]", draw(0.0, 3.141592653589793, 2)},
      {"[0, 0.1] (small)", draw(0.0, 0.1, 3)},
      {"[1, 1.1]", draw(1.0, 1.1, 3)},
  };
  for (const Table& t : angles) {
    compare("sin", t, rounds, [](double x) { return ef::sin(x); }, [](double x) { return std::sin(x); });
    compare("cos", t, rounds, [](double x) { return ef::cos(x); }, [](double x) { return std::cos(x); });
    // The sum uses both results, so neither can be dropped, and adds the same work to both sides.
    compare("sincos", t, rounds,
            [](double x) {
              double s, c;
              ef::sincos(x, s, c);
              return s + c;
            },
            [](double x) {
              double s, c;
              ::sincos(x, &s, &c);
              return s + c;
            });
  }
  const Table ratio = {"[-20, 20]", draw(-20.0, 20.0, 4)};
  compare("atan", ratio, rounds, [](double x) { return ef::atan(x); }, [](double x) { return std::atan(x); });
  const Table unit = {"[-1, 1]", draw(-1.0, 1.0, 5)};
  compare("acos", unit, rounds, [](double x) { return ef::acos(x); }, [](double x) { return std::acos(x); });
  compare("tan", angles[0], rounds, [](double x) { return ef::tan(x); }, [](double x) { return std::tan(x); });
  const Table z = {"[2, 200]", draw(2.0, 200.0, 6)};
  compare("cbrt", z, rounds, [](double x) { return ef::cbrt(x); }, [](double x) { return std::cbrt(x); });

  // The four-lane form over a site list's worth of arguments at a time.
  {
    const std::vector<double>& x = angles[0].x;
    std::vector<double> s(kN), c(kN);
    double best4 = 1e30, best1 = 1e30;
    for (int r = 0; r < rounds; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      for (int k = 0; k < kRepeat; ++k) ef::sincos_n(x.data(), s.data(), c.data(), kN);
      auto t1 = std::chrono::steady_clock::now();
      // Reads the ef results before the library's loop overwrites s and c. The store falls in the
      // second timing, where it is spread over 4096 * 100 arguments.
      sink = s[7] + c[9];
      for (int k = 0; k < kRepeat; ++k)
        for (int i = 0; i < kN; ++i) ::sincos(x[i], &s[i], &c[i]);
      auto t2 = std::chrono::steady_clock::now();
      sink = s[7] + c[9];
      best4 = std::min(best4, std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(kN) * kRepeat));
      best1 = std::min(best1, std::chrono::duration<double, std::nano>(t2 - t1).count() / (double(kN) * kRepeat));
    }
    std::printf("%-8s %-22s ef %6.2f ns  std %6.2f ns  ratio %.3f\n", "sincos_n", "[0, 2pi) arrays", best4, best1,
                best4 / best1);
  }
  return 0;
}
