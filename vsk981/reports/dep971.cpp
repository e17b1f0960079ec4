// Moments of one depth profile: mean depth, standard deviation, skewness and
// kurtosis, the profile's intervals taken at their upper edges i cw.
#include <cmath>

#include "records/fpmode.h"
#include "records/records.h"
#include "vsk981/reports/o1d971.h"

namespace rp {

ProfileMoments profile_moments(double cw, double t, ProfileView f) {
  // Terms below 2^-1022 (a total near the largest reals) are 0, as the
  // flushing processors give them.
  const auto F = [](double v) { return rec::flushed(v); };
  double m1 = 0.0, m2 = 0.0, m3 = 0.0, m4 = 0.0;
  for (int i = 1; i <= rs::kDepthBins; ++i) {
    const double p = F(f(i) / t);
    const double x = i * cw;
    const double px = F(p * x);
    m1 += px;
    m2 += F(px * x);
    m3 += F(F(px * x) * x);
    m4 += F(F(F(px * x) * x) * x);
  }
  ProfileMoments m;
  m.mean = m1;
  const double var = m2 - m1 * m1;
  if (var <= 1e-10) {
    m.s = -1.0;  // the whole profile in one interval (or no weight at all)
    return m;
  }
  m.s = std::sqrt(var);
  if (m.s <= 1e-10) return m;
  const double r = m1 / m.s;
  const double s3 = m.s * m.s * m.s;
  m.skew = m3 / s3 - r * (3.0 + r * r);
  m.kurt = m4 / (s3 * m.s) - 4.0 * r * m.skew - r * r * (6.0 + r * r);
  return m;
}

void dep971(double cw, double t, ProfileView f) {
  if (t == 0.0) return;
  const ProfileMoments m = profile_moments(cw, t, f);
  const int u = rs::state().inout.iuout;
  // The label reads "MEAN PROJECTED RANGE" for every profile: the mean depth.
  rec::write(u, "(5X,' MEAN PROJECTED RANGE =',E10.3,5X,'STANDARD DEVIATION = ',2X,E10.3)", m.mean,
             m.s);
  rec::write(u, "(5X,'SKEWNESS = ',12X,E10.3,5X,'KURTOSIS = ',12X,E10.3)", m.skew, m.kurt);
}

}  // namespace rp
