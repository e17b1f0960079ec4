// Conversion of one profile column and the converted profile file: depth in
// nm and the value, two lines per interval, so that a damage probability can
// serve as the predamage file of a later run.
#include <cmath>
#include <cstdio>

#include "records/fpmode.h"
#include "zelkon/zelkon.h"

namespace zk {

namespace {

// The value v and the floor m of interval i for option iopt. The floors of
// the range profile and the electronic deposition are scaled by the whole
// dose, those of the nuclear deposition and the damage by the retained dose.
void value_and_floor(int iopt, int i, const Dose& dose, double& v, double& m) {
  const Stor1x& s = state().stor1x;
  v = 0.0;
  m = 0.0;
  switch (iopt) {
    case 1:  // range profile, ions per cm^3
      v = s.col(i, 1) * dose.dn;
      m = s.colmin(1) * dose.d;
      break;
    case 2:  // nuclear energy deposition, eV per cm^3
      v = s.col(i, 2) * dose.dn;
      m = s.colmin(2) * dose.dn;
      break;
    case 3:  // electronic energy deposition, eV per cm^3
      v = s.col(i, 3) * dose.dn;
      m = s.colmin(3) * dose.d;
      break;
    case 4:  // damage concentration, vacancies per cm^3
      v = s.col(i, 4) * dose.dn;
      m = s.colmin(4) * dose.dn;
      break;
    case 5:  // damage probability
      // (the product flushed before the division, as the flushing
      // processors flush it: a small density could lift it again)
      v = rec::flushed(s.col(i, 4) * dose.dn) / dose.rho;
      m = rec::flushed(s.colmin(4) * dose.dn) / dose.rho;
      break;
    case 6:  // momentum columns (not in the menu)
      v = s.col(i, 6) * dose.d;
      break;
    case 7:
      v = s.col(i, 7) * dose.d;
      break;
    default:
      break;
  }
  // Products of small profile values and doses may fall below 2^-1022:
  // zero, as in the flushing processors' arithmetic.
  v = rec::flushed(v);
  m = rec::flushed(m);
}

}  // namespace

void writ1z(const rec::Text<14>& fw1d, int iopt, const Dose& dose) {
  State& st = state();
  const int nrow = st.par1x.nrow;

  for (int i = 1; i <= nrow; ++i) {
    double v, m;
    value_and_floor(iopt, i, dose, v, m);
    st.field(i) = v > 0.0 ? v : m;  // zero and negative values take the floor
    // A value beyond the range of the reals (a dose or profile value too
    // large) would be written as Inf, which no later run reads: refused
    // before the output file is touched.
    if (!std::isfinite(st.field(i))) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "converted value of depth interval %d is not finite (option %d): the dose or the profile "
                    "values are too large", i, iopt);
      rec::fail(text);
    }
  }

  const double step = rec::flushed(0.1 * st.par1x.cw);  // interval width in nm
  double x = 0.0;
  for (int i = 1; i <= nrow; ++i) x = x + step;
  if (!std::isfinite(x)) {  // an interval width near the largest real
    char text[160];
    std::snprintf(text, sizeof text, "depth of the profile's last interval is not finite (interval width %g Angstrom)",
                  st.par1x.cw);
    rec::fail(text);
  }

  rec::open(kUnitOut, fw1d.trimmed(), rec::Status::Unknown);
  rec::write(rec::kStdout, "(10X,'writing to output file',5X,A14)", fw1d);

  const rec::Layout& line = rec::layout("(2(E11.4,1X))");
  x = 0.0;
  for (int i = 1; i <= nrow; ++i) {
    const double x0 = x;
    x = x + step;
    rec::write(kUnitOut, line, x0, st.field(i));
    rec::write(kUnitOut, line, x, st.field(i));
  }
  rec::close(kUnitOut);
  rec::write(rec::kStdout, "(10X,'output file',3X,A14,3X,'closed')", fw1d);
}

}  // namespace zk
