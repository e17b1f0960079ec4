/*
 * Builds a cubic spline by solving a tridiagonal system for the second derivatives at the knots,
 * then evaluates it at the given points. A build leaves both derivatives in the caller's deriv
 * array and only the knot count, integral and status in spappr, so a later evaluation depends on
 * the caller handing back the same arrays. Evaluation follows a successful build in the same call.
 */
#include "vsk981/setup/spline.h"

#include "records/records.h"
#include "runstate/runstate.h"

namespace vsk {

namespace {

constexpr double kThird = 0.333333333333333;
constexpr double kSixth = 0.166666666666667;

constexpr const char* kErrorLayout = "(/,/,5X,'*** SUBROUTINE SPLIN3 ERROR NO ',I2,' ***',2(4X,E21.14))";

}  // namespace

void splin3(const double* x, const double* y, double* deriv, std::int32_t n, std::int32_t nc,
            const double* zz, double* fvalue, double* fderiv, std::int32_t m, std::int32_t mc,
            std::int32_t ind) {
  rs::Spappr& sp = rs::state().spappr;
  // 1-based views of the arguments: knot values, first and second derivatives.
  auto X = [x](std::int32_t i) { return x[i - 1]; };
  auto Y = [y](std::int32_t i) { return y[i - 1]; };
  auto D1 = [deriv](std::int32_t i) -> double& { return deriv[i - 1]; };
  // Column 2 starts nc elements after column 1, so nc must be at least n or the columns overlap.
  auto M = [deriv, nc](std::int32_t i) -> double& { return deriv[i - 1 + nc]; };
  auto h = [x](std::int32_t i) { return x[i] - x[i - 1]; };                         // x(i+1) - x(i)
  auto s = [x, y](std::int32_t i) { return (y[i] - y[i - 1]) / (x[i] - x[i - 1]); };  // slope of interval i

  if (ind <= 0) {
    if (n < 4) {
      sp.ierr = 1;
      rec::write(rec::kStdout, kErrorLayout, 1);
      return;
    }
    const bool notaknot = ind == -1;
    if (notaknot) {
      // The zeros make the end terms vanish from the first and last rows; the true M(1) and M(n)
      // are extrapolated after the solve. Because d2beg and d2end are cleared too, a later build
      // with given end values must set them again.
      sp.d2beg = 0.0;
      sp.d2end = 0.0;
      M(1) = 0.0;
      M(n) = 0.0;
    } else {
      M(1) = sp.d2beg;
      M(n) = sp.d2end;
    }
    D1(1) = 0.0;  // elimination factor of the first row
    for (std::int32_t i = 1; i <= n - 1; ++i) {
      // Written as a negation so that a NaN knot is refused along with equal or falling ones.
      if (!(h(i) > 0.0)) {
        sp.ierr = 2;
        rec::write(rec::kStdout, kErrorLayout, 2, X(i), X(i + 1));
        return;
      }
    }
    // Ratios of the end intervals for the not-a-knot rows.
    const double r = h(1) / h(2);
    const double u = h(n - 1) / h(n - 2);

    // Forward elimination; row j determines M(j+1). D1 holds the
    // elimination factors until the first derivatives replace them.
    for (std::int32_t j = 1; j <= n - 2; ++j) {
      const double hh = h(j) + h(j + 1);
      // Each row reads w M(j) + M(j+1) + xx M(j+2) = 3 yy, with w + xx = 0.5. Intervals of 1 and 3
      // give w = 0.125 and xx = 0.375.
      double w = 0.5 * h(j) / hh;
      double xx = 0.5 - w;
      double yy = (s(j + 1) - s(j)) / hh;
      if (j == 1) {
        yy = yy - M(1) * kThird * w;
        // M(1) has just moved to the right-hand side; a nonzero w would subtract it a second time
        // below.
        w = 0.0;
        if (notaknot) {
          // With equal spacing r = 1, so xx becomes 0 and M(2) follows from the first row alone.
          xx = xx * (1.0 - r * r) / (1.0 + 0.5 * r);
          yy = yy / (1.0 + 0.5 * r);
        }
      }
      if (j == n - 2) {
        yy = yy - M(n) * kThird * xx;
        if (notaknot) {
          w = w * (1.0 - u * u) / (1.0 + 0.5 * u);
          yy = yy / (1.0 + 0.5 * u);
        }
      }
      const double q = 1.0 / (w * D1(j) + 1.0);
      D1(j + 1) = -xx * q;
      M(j + 1) = q * (3.0 * yy - w * M(j));
    }
    // Only a successful build clears ierr; an evaluation-only call leaves an earlier code
    // standing.
    sp.ierr = 0;
    for (std::int32_t k = n - 2; k >= 2; --k) M(k) = M(k) + D1(k) * M(k + 1);

    if (notaknot) {
      // Extends the line through the neighbouring two second derivatives to the end knot, so the
      // third derivative is the same in both end intervals. Equal spacing gives M(1) = 2 M(2) -
      // M(3).
      M(1) = ((X(3) - X(1)) / (X(3) - X(2))) * M(2) - ((X(2) - X(1)) / (X(3) - X(2))) * M(3);
      M(n) = ((X(n) - X(n - 2)) / (X(n - 1) - X(n - 2))) * M(n - 1) -
             ((X(n) - X(n - 1)) / (X(n - 1) - X(n - 2))) * M(n - 2);
    }

    // Overwrites the elimination factors, so it must come after the back substitution.
    for (std::int32_t i = 1; i <= n - 1; ++i) D1(i) = s(i) - (kThird * M(i) + kSixth * M(i + 1)) * h(i);
    D1(n) = s(n - 1) + (kSixth * M(n - 1) + kThird * M(n)) * h(n - 1);

    double fint = 0.0;
    for (std::int32_t i = 1; i <= n - 1; ++i) {
      const double hh = h(i) / 2.0;
      // Trapezoid rule less a curvature term. For y = x * x on an interval from 0 to 2, hh = 1 and
      // both M are 2, giving 4 - 4/3 = 8/3.
      fint += hh * (Y(i) + Y(i + 1) - kThird * hh * hh * (M(i) + M(i + 1)));
    }
    sp.fint = fint;
    sp.nspl = n;
  }

  // Evaluation, in order of the points, keeping the current interval
  // [x(il), x(il+1)] from one point to the next.
  const std::int32_t ns = sp.nspl;
  std::int32_t il = 1;
  for (std::int32_t k = 1; k <= m; ++k) {
    const double z = zz[k - 1];
    double& fv = fvalue[k - 1];
    double& f1 = fderiv[k - 1];
    double& f2 = fderiv[k - 1 + mc];
    // A point equal to a knot stays in the current interval. With knots 0, 1, 2, 3 and il = 1, z =
    // 2.5 stops the scan at i = 4 and sets il = 3.
    if (z > X(il + 1)) {
      std::int32_t i = il + 2;
      while (i <= ns && !(X(i) >= z)) ++i;
      if (i > ns) {
        sp.ierr = 3;
        rec::write(rec::kStdout, kErrorLayout, 3, z);
        fv = f1 = f2 = 0.0;
        // The next point is searched from the last interval, the one nearest to this point.
        il = ns - 1;
        continue;
      }
      il = i - 1;
    } else if (z < X(il)) {
      std::int32_t i = il - 1;
      while (i >= 1 && !(X(i) <= z)) --i;
      if (i < 1) {
        sp.ierr = 4;
        rec::write(rec::kStdout, kErrorLayout, 4, z);
        fv = f1 = f2 = 0.0;
        il = 1;
        continue;
      }
      il = i;
    }
    const double t = z - X(il);
    const double hl = X(il + 1) - X(il);
    const double ml = M(il);
    const double mp = (M(il + 1) - ml) / hl;
    const double dl = D1(il);
    fv = Y(il) + t * (dl + t * (0.5 * ml + t * kSixth * mp));
    f1 = dl + t * (ml + 0.5 * mp * t);
    f2 = ml + t * mp;
  }
}

}  // namespace vsk
