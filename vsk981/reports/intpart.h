// The integer part of a real as the reports print it in an integer field.
#pragma once

#include <cmath>
#include <limits>

namespace rp {

// Truncation toward zero. A quotient that is not a finite number or lies
// beyond the 4-byte range (a zero scale or width) becomes the largest or
// smallest 4-byte integer, which fills a narrow integer field with asterisks.
inline int int_part(double x) {
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  if (std::isnan(x)) return std::numeric_limits<int>::max();
  if (x >= kMax + 1.0) return std::numeric_limits<int>::max();
  if (x <= kMin - 1.0) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

}  // namespace rp
