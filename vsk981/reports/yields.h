// Backscattering and transmission yields and the moments of the stopping
// points of one ion species, from the counters of countc and the moment
// sums of sum.
#pragma once

namespace rp {

// Implanted trajectories of species k: nh - nback(k) div nat(k) - ntrans div W
// (W atoms in one ion; both divisions discard the remainder).
int nimpl(int k, int w);

// The moments of the stopping points of species k (Angstrom and Angstrom powers).
struct StopMoments {
  double mean = 0.0;   // mean depth
  double pmean = 0.0;  // mean path length
  double coll = 0.0;   // collisions of all species per ion history
  double s = 0.0;      // standard deviation of the depth
  double psd = 0.0;    // standard deviation of the path length
  double skew = 0.0;   // third central moment over s^3
  double kurt = 0.0;   // fourth central moment over s^4 (3 for a normal distribution)
  double sl = 0.0;     // lateral standard deviation about 0 (2-D statistics only)
  double l1 = 0.0;     // sum x y^2 / (N sl^3)
  double l2 = 0.0;     // sum x^2 y^2 / (N sl^4)
  double l3 = 0.0;     // sum y^4 / (N sl^4), the lateral kurtosis
};
StopMoments stop_moments(int k, int w);

// Writes the yields block and the moments block of species k to the report
// (and the lateral line when iprint is not 0).
void yields(int k, int w);

}  // namespace rp
