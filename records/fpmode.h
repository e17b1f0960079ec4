// The floating-point mode of all three programs: flush-to-zero (a result
// that would be denormal is zero) and denormals-are-zero (a denormal operand
// counts as zero), set in the SSE control and status register MXCSR, which
// governs all double arithmetic on x86-64. Rounding to nearest and the
// masked exceptions (whatever the process started with) stay as they are.
#pragma once

#if !defined(__x86_64__) && !defined(__i386__)
#error "set flush-to-zero and denormals-are-zero for this processor"
#endif

#include <xmmintrin.h>

namespace rec {

inline constexpr unsigned kFlushToZero = 1u << 15;      // MXCSR FTZ
inline constexpr unsigned kDenormalsAreZero = 1u << 6;  // MXCSR DAZ

// Sets the mode for the calling thread; returns the previous MXCSR so that a
// test can restore it.
inline unsigned set_fp_mode() {
  unsigned old = _mm_getcsr();
  _mm_setcsr(old | kFlushToZero | kDenormalsAreZero);
  return old;
}

inline void restore_fp_mode(unsigned mxcsr) { _mm_setcsr(mxcsr); }

}  // namespace rec
