// The depth part of a species section of the main report: normalisation of
// the depth histograms in place, the depth table, the dechanneling
// probabilities, the deposition totals and the moments of the depth profiles.
#pragma once

#include "runstate/index.h"
#include "runstate/runstate.h"

namespace rp {

using DepthProfile = rs::Arr<double, 1, rs::kDepthBins>;

// Tables that the depth part keeps between its calls: the normalised range,
// path-length and dechanneling profiles of the species of the last
// normalising call (zero until one normalises).
struct Tables {
  DepthProfile IRP1{};    // range profile, copy of storc(., 6+k)
  DepthProfile IPL1{};    // path-length profile, copy of storc(., 9+k)
  DepthProfile DECHF1{};  // dechanneling profile, copy of dechf(., k)
};

namespace detail {
extern Tables g_tables;
}
inline Tables& tables() { return detail::g_tables; }
void reset_tables();

// The normalisation count of inorm: 1 and 3 the implanted ions
// nh - ntrans - (sum of nback) div W, 2 the histories nh, otherwise 0.
double cnorm();

// Writes the depth part of species k and leaves record total filled for the
// 2-D maps and the data files.
void o1d971(int k);

// A depth profile given by its 400 values, interval i = 1..400.
struct ProfileView {
  const double* v;  // interval 1 first
  double operator()(int i) const { return v[i - 1]; }
};
inline ProfileView view(const DepthProfile& p) { return {p.data()}; }
// Column c of storc (the columns are contiguous in the table).
inline ProfileView storc_column(int c) { return {&rs::state().storc.storc(1, c)}; }

// The moments of one depth profile f of total t over all 400 intervals,
// interval i at depth i cw.
struct ProfileMoments {
  double mean = 0.0;  // mean depth, Angstrom
  double s = 0.0;     // standard deviation; -1 when the variance is not above 1e-10
  double skew = 0.0;
  double kurt = 0.0;  // without subtracting 3
};
ProfileMoments profile_moments(double cw, double t, ProfileView f);

// Writes the two moment lines of profile f, nothing when t = 0.
void dep971(double cw, double t, ProfileView f);

}  // namespace rp
