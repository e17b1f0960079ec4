// The floating-point mode of the programs: flush-to-zero and
// denormals-are-zero, everything else as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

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
  unsigned now = _mm_getcsr();
  rec::restore_fp_mode(old);

  EXPECT_EQ(product, 0.0);
  EXPECT_EQ(quotient, 0.0);
  EXPECT_EQ(from_denormal, 0.0);
  EXPECT_EQ(sum, 0.0);
  // Only the two bits change: rounding (bits 13-14) and the exception masks
  // (bits 7-12) stay as the process had them.
  EXPECT_EQ(now, old | rec::kFlushToZero | rec::kDenormalsAreZero);
  EXPECT_EQ(now & 0x6000u, 0u);      // round to nearest
  EXPECT_EQ(now & 0x1f80u, 0x1f80u);  // all exceptions masked
  // Restored: the control holds again.
  EXPECT_NE(tiny * tiny, 0.0);
}

}  // namespace
