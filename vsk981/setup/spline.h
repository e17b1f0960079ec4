// Cubic spline through tabulated points: build (first and second derivatives
// at the knots and the integral over the whole knot range) and evaluation.
// The state of the last call is the run-state record spappr.
#pragma once

#include <cstdint>

namespace vsk {

// x(n), y(n): knots (strictly increasing) and values. deriv(nc, 2), column
// major: first derivatives (column 1) and second derivatives (column 2) at
// the knots, filled by a build. zz(m): points to evaluate; fvalue(m) the
// spline there; fderiv(mc, 2) its first and second derivatives; m <= 0
// evaluates nothing.
// ind = -1: build with not-a-knot end conditions, then evaluate;
// any other ind <= 0: build with the end second derivatives d2beg, d2end of
// spappr, then evaluate; ind >= 1: evaluate the spline built last (the same
// x, y and deriv passed again).
// Conditions go to spappr.ierr and, as a message, to standard output: 1 fewer
// than 4 knots, 2 knots not increasing (nothing built after either), 3 a
// point above, 4 a point below the knot range (that point gives zeros).
void splin3(const double* x, const double* y, double* deriv, std::int32_t n, std::int32_t nc,
            const double* zz, double* fvalue, double* fderiv, std::int32_t m, std::int32_t mc,
            std::int32_t ind);

}  // namespace vsk
