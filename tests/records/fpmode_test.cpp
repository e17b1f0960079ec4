// The floating-point mode of the programs: flush-to-zero and
// denormals-are-zero, everything else as it was; on processors without
// such a mode, the value that the flushing ones give.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "records/fpmode.h"

namespace {

TEST(FpMode, DenormalResultsAndOperandsAreZero) {
  volatile double tiny = 1e-160;         // the product 1e-320 is below the smallest normal 2.2e-308
  volatile double small = 1e-300;
  volatile double denormal = std::bit_cast<double>(std::uint64_t{1} << 40);  // 5.4e-312
  volatile double big = 1e300;

  // Outside the mode (the control): denormal results exist.
  ASSERT_NE(tiny * tiny, 0.0);
  ASSERT_NE(small / 1e10, 0.0);
  ASSERT_NE(denormal * big, 0.0);

  unsigned old = rec::set_fp_mode();
  double product = tiny * tiny;
  double quotient = small / 1e10;
  double from_denormal = denormal * big;  // would be 5.4e-12 with the operand kept
  double sum = denormal + 0.0;
  unsigned now = rec::fp_control();
  rec::restore_fp_mode(old);

  if (!rec::kProcessorFlushes) {
    // No such mode: nothing is set, the arithmetic keeps its denormals, and
    // flushed() gives what the flushing processors give.
    EXPECT_EQ(now, old);
    EXPECT_NE(product, 0.0);
    EXPECT_EQ(rec::flushed(product), 0.0);
    EXPECT_EQ(rec::flushed(quotient), 0.0);
    EXPECT_EQ(rec::flushed(denormal + 0.0), 0.0);
    return;
  }
  EXPECT_EQ(product, 0.0);
  EXPECT_EQ(quotient, 0.0);
  EXPECT_EQ(from_denormal, 0.0);
  EXPECT_EQ(sum, 0.0);
  // Only the mode's bits change: rounding and the exception masks stay as
  // the process had them.
  EXPECT_EQ(now, old | rec::kFlushToZero | rec::kDenormalsAreZero);
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(now & 0x6000u, 0u);      // MXCSR bits 13-14: round to nearest
  EXPECT_EQ(now & 0x1f80u, 0x1f80u);  // bits 7-12: all exceptions masked
#elif defined(__aarch64__)
  EXPECT_EQ(now & 0xc00000u, 0u);  // FPCR bits 22-23: round to nearest
  EXPECT_EQ(now & 0x9f00u, 0u);    // bits 8-12 and 15: no exception traps
#endif
  // Restored: the control holds again.
  EXPECT_NE(tiny * tiny, 0.0);
}

// flushed(): a value below 2^-1022 in magnitude becomes a zero of its sign;
// the smallest normal numbers, zeros, infinities and NaN stay. Where the
// processor flushes, it gives its argument back unchanged.
TEST(FpMode, FlushedGivesTheFlushingProcessorsValue) {
  const double min_normal = 0x1p-1022;
  const double largest_denormal = std::nextafter(min_normal, 0.0);
  const double smallest_denormal = std::bit_cast<double>(std::uint64_t{1});
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    double want;       // without the processor's mode
  } cases[] = {
      {min_normal, min_normal},
      {-min_normal, -min_normal},
      {largest_denormal, 0.0},
      {-largest_denormal, -0.0},
      {smallest_denormal, 0.0},
      {-smallest_denormal, -0.0},
      {0.0, 0.0},
      {-0.0, -0.0},
      {1.0, 1.0},
      {-2.5e-300, -2.5e-300},
      {inf, inf},
      {-inf, -inf},
  };
  for (const auto& c : cases) {
    const double want = rec::kProcessorFlushes ? c.x : c.want;
    const double got = rec::flushed(c.x);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << c.x;
  }
  EXPECT_TRUE(std::isnan(rec::flushed(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
