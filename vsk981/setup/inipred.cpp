// The two optional input files of a run, read in free form after the run
// input file is closed: the incident points (lateral start points of the
// histories) and the predamage profile (damage probability by depth interval,
// as the profile converter writes it: two lines per interval, each with a
// depth and the interval's value).
#include <cmath>
#include <cstdio>
#include <string>

#include "records/records.h"
#include "runstate/limits.h"
#include "runstate/runstate.h"
#include "vsk981/setup/in981.h"

namespace vsk {

namespace {
constexpr int kPredReads = 2 * rs::kDepthBins;  // two reads per depth interval
}  // namespace

void inipnt() {
  rs::RunState& st = rs::state();
  rs::Inip& ip = st.inip;
  rec::open(kUnitIncident, ip.finip.view(), rec::Status::Old);
  // One point per read, in lattice constants; a file shorter than nh points
  // ends the run with the end-of-file error.
  for (int i = 1; i <= st.initc.nh; ++i) {
    rec::read_free(kUnitIncident, {}, ip.yinip(i), ip.zinip(i));
    const double y = ip.yinip(i), z = ip.zinip(i);
    ip.yinip(i) *= st.latt.alat;
    ip.zinip(i) *= st.latt.alat;
    // A point beyond the range of the reals would start every trajectory of
    // the history at an infinite position.
    if (!std::isfinite(ip.yinip(i)) || !std::isfinite(ip.zinip(i))) {
      char text[160];
      std::snprintf(text, sizeof text, "incident point %d: (%g, %g) lattice constants is no finite start point", i,
                    y, z);
      rec::fail(std::string(text) + ", unit " + std::to_string(kUnitIncident) + ", file " +
                std::string(ip.finip.trimmed()));
    }
  }
  rec::close(kUnitIncident);
}

void inpred() {
  rs::Pvac0& pd = rs::state().pvac0;
  rec::open(kUnitPredamage, pd.fpred.view(), rec::Status::Old);
  // The file may end anywhere: intervals it does not reach keep 0. The odd
  // reads carry the values (the first line of each interval); their first
  // number, the depth, and both numbers of the even reads are not used.
  int next = 1;  // next depth interval
  for (int r = 1; r <= kPredReads; ++r) {
    double depth = 0.0;
    double unused = 0.0;
    const rec::Outcome o = (r % 2 == 1) ? rec::read_free(kUnitPredamage, {.end = true}, depth, pd.pvac0(next))
                                        : rec::read_free(kUnitPredamage, {.end = true}, depth, unused);
    if (o == rec::Outcome::End) break;
    if (r % 2 == 1) {
      // A probability below 0 would take damage away, without bound below.
      if (!rs::lim::predamage(pd.pvac0(next)))
        rec::fail("predamage probability " + num(pd.pvac0(next)) + " of depth interval " + std::to_string(next) +
                  " is below 0, unit " + std::to_string(kUnitPredamage) + ", file " + std::string(pd.fpred.trimmed()));
      ++next;
    }
  }
  rec::close(kUnitPredamage);
}

}  // namespace vsk
