// The floating-point mode of all three programs: flush-to-zero (a result
// that would be denormal is zero) and denormals-are-zero (a denormal operand
// counts as zero). Rounding to nearest and the masked exceptions (whatever
// the process started with) stay as they are.
//
// x86-64 (and 32-bit x86 doing its double arithmetic in SSE2): the FTZ and
// DAZ bits of MXCSR, which governs all double arithmetic there. aarch64: the
// FZ bit of FPCR, which flushes denormal results and operands alike.
// Processors with no such mode (s390x, POWER) keep denormals; there the
// readers of the record module turn a value below 2^-1022 in magnitude into
// a zero of its sign, and the few computations that can fall below 2^-1022
// pass their result through flushed(), so that the files are those of the
// flushing processors. Where the processor flushes, flushed() is nothing.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__))
#include <xmmintrin.h>
#define VSK_FP_MXCSR 1
#elif defined(__i386__)
#error "x87 arithmetic rounds doubles twice: build with -msse2 -mfpmath=sse"
#elif defined(__aarch64__)
#define VSK_FP_FPCR 1
#elif defined(__s390x__) || defined(__powerpc64__) || defined(__powerpc__)
#define VSK_FP_SOFTWARE 1
#else
#error "set flush-to-zero and denormals-are-zero for this processor"
#endif

namespace rec {

#if defined(VSK_FP_MXCSR)
inline constexpr bool kProcessorFlushes = true;
inline constexpr unsigned kFlushToZero = 1u << 15;      // MXCSR FTZ
inline constexpr unsigned kDenormalsAreZero = 1u << 6;  // MXCSR DAZ
inline unsigned fp_control() { return _mm_getcsr(); }
inline void set_fp_control(unsigned c) { _mm_setcsr(c); }
#elif defined(VSK_FP_FPCR)
inline constexpr bool kProcessorFlushes = true;
inline constexpr unsigned kFlushToZero = 1u << 24;  // FPCR FZ: results and operands
inline constexpr unsigned kDenormalsAreZero = 0;
inline unsigned fp_control() {
  std::uint64_t c;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(c));
  return static_cast<unsigned>(c);  // bits 32-63 are reserved (zero)
}
inline void set_fp_control(unsigned c) {
  const std::uint64_t v = c;
  __asm__ __volatile__("msr fpcr, %0" : : "r"(v) : "memory");
}
#else
inline constexpr bool kProcessorFlushes = false;
inline constexpr unsigned kFlushToZero = 0;
inline constexpr unsigned kDenormalsAreZero = 0;
inline unsigned fp_control() { return 0; }
inline void set_fp_control(unsigned) {}
#endif

// Sets the mode for the calling thread; returns the previous control word
// so that a test can restore it.
inline unsigned set_fp_mode() {
  const unsigned old = fp_control();
  if constexpr (kProcessorFlushes) set_fp_control(old | kFlushToZero | kDenormalsAreZero);
  return old;
}

inline void restore_fp_mode(unsigned old) { set_fp_control(old); }

// x as the flushing processors give it: below 2^-1022 in magnitude a zero of
// its sign, otherwise x itself (NaN too). Where the processor flushes, every
// result of arithmetic is already so, and this is x.
inline double flushed(double x) {
  if constexpr (kProcessorFlushes) {
    return x;
  } else {
    return std::fabs(x) < 0x1p-1022 ? std::copysign(0.0, x) : x;
  }
}

}  // namespace rec
