// Backscattering and transmission yields, and the moments of the stopping
// points of one species.
#include "vsk981/reports/yields.h"

#include <cmath>

#include "records/records.h"
#include "runstate/runstate.h"

namespace rp {

int nimpl(int k, int w) {
  const auto& s = rs::state();
  return s.initc.nh - s.countc.nback(k) / s.initc.nat(k) - s.countc.ntrans / w;
}

StopMoments stop_moments(int k, int w) {
  const auto& s = rs::state();
  const auto& sm = s.sum.sum;
  StopMoments m;
  m.coll = static_cast<double>(s.countc.ncoll) / s.initc.nh;

  const double n = nimpl(k, w);
  const double sx = sm(k, 1);
  if (n < 1.0 || sx == 0.0) return m;

  m.mean = sx / n;
  m.pmean = sm(k, 9) / n;
  const double var = sm(k, 2) / n - m.mean * m.mean;

  // Lateral moments about zero, independent of the depth variance.
  if (s.optc.iprint != 0) {
    const double q = sm(k, 5) / n;
    if (q != 0.0) {
      m.sl = std::sqrt(q);
      m.l1 = sm(k, 6) / (n * m.sl * m.sl * m.sl);
      m.l2 = sm(k, 7) / (n * q * q);
      m.l3 = sm(k, 8) / (n * q * q);
    }
  }

  if (var > 0.0) {
    m.s = std::sqrt(var);
    const double r = m.mean / m.s;
    m.skew = sm(k, 3) / (n * m.s * m.s * m.s) - r * (3.0 + r * r);
    m.kurt = (sm(k, 4) / n) / (var * var) - 4.0 * r * m.skew - r * r * (6.0 + r * r);
    const double pvar = sm(k, 10) / n - m.pmean * m.pmean;
    if (pvar > 0.0) m.psd = std::sqrt(pvar);
  }
  return m;
}

void yields(int k, int w) {
  const auto& s = rs::state();
  const auto& c = s.countc;
  const int u = s.inout.iuout;

  // The yields: backscattered atoms of species k per atom of that species
  // sent in, transmitted atoms of all species per atom sent in.
  // Counted in reals: the product of two counts may pass the 4-byte range.
  const double sent_k = double(s.initc.nat(k)) * s.initc.nh;
  const double sent = double(w) * s.initc.nh;
  rec::write(u,
             "(/,/,5X,'BACKSCATTERED PARTICLES=',I6,/,5X,'ENERGY=',E10.4,9X,'MOMENTUM=',E10.4,5X,"
             "'BACKSCATTERING YIELD=',E10.4,/,5X,'TRANSMITTED  PARTICLES =',I6,/,5X,'ENERGY=',E10.4,"
             "9X,'MOMENTUM=',E10.4,5X,'TRANSMISSION YIELD=',E10.4,/)",
             c.nback(k), c.eback(k), c.pback, static_cast<double>(c.nback(k)) / sent_k, c.ntrans,
             c.etrans, c.ptrans, static_cast<double>(c.ntrans) / sent);

  const StopMoments m = stop_moments(k, w);
  rec::write(u,
             "(/,/,5X,'AVERAGE DEPTH=',D10.3,3X,'AVERAGE PATHLENGTH=',D10.3,2X,"
             "'AVER. NUMBER ION COLL.=',E10.3,/,5X,'STANDARD DEV.=',D10.3,3X,"
             "'STANDARD DEVIATION=',D10.3,/,5X,'SKEWNESS GAMMA=',D10.3,/,5X,'KURTOSIS BETA=',D10.3,/)",
             m.mean, m.pmean, m.coll, m.s, m.psd, m.skew, m.kurt);
  if (s.optc.iprint != 0) {
    rec::write(u,
               "(' LATERAL STANDARD DEVIATION = ',D10.3,/,'  X*Y**2  = ',D10.3,'   X**2*Y**2 = ',"
               "D10.3,'   KURTOSIS= ',D10.3,/)",
               m.sl, m.l1, m.l2, m.l3);
  }
}

}  // namespace rp
