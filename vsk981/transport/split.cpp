// Trajectory splitting and the start weights of the primaries.
#include "vsk981/transport/split.h"

#include <cmath>

#include "elemfn/elemfn.h"
#include "runstate/runstate.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"

namespace tr {

double begin_primary(IonState& ion) {
  rs::RunState& st = rs::state();
  Loop& lp = loop();
  Tables& tb = tables();
  const auto& sp = st.split;

  lp.ai = lp.ai + 1 > st.initc.nspec ? 1 : lp.ai + 1;
  const int k = lp.ai;
  lp.level = 0;
  lp.NNSPLD(0) = 0;
  lp.lastbook = -1;
  ion.WGHT = 1.0;

  // Weight ramp: the first primaries of a damage-accumulation run start light.
  if (!lp.ramp_done) {
    ++lp.nramp;
    const double w0 = ef::pow(2.0, -double(sp.ninit)) * ef::pow(2.0, std::trunc(lp.nramp * sp.vz2));
    if (w0 >= 1.0) {
      ion.WGHT = 1.0;
      lp.ramp_done = true;
    } else {
      ion.WGHT = w0;
    }
  }
  // Doubling rule, once the substrate has amorphised somewhere.
  if (sp.vz2 <= 1.0 && lp.amorphised) {
    ion.WGHT = 2.0 * ion.WGHT;
    if (sp.nsplmx > 0) tb.minweight = 1.0 / ef::pow(2.0, double(sp.nsplmx - 1));
  }

  const double before = lp.hist;
  lp.hist += ion.WGHT * st.initc.nat(k) / lp.natom;
  // The histories done from the exact count: the real shares of a molecule's
  // species (2/3 and 1/3, ...) need not add up to the whole ion. A start
  // weight is 1/2, 1 or 2, so a primary adds a whole number of halves of nat.
  lp.hist_halves += static_cast<std::int64_t>(2.0 * ion.WGHT * st.initc.nat(k));
  lp.nhdone = rs::counter_of(static_cast<double>(lp.hist_halves / (2 * std::int64_t(lp.natom))));

  lp.INTENS(0, k) += sp.vz1 * ion.WGHT;
  lp.ref = lp.INTENS(0, k) / ion.WGHT;
  return before;
}

void book_interval(const IonState& ion) {
  Loop& lp = loop();
  const int iw = ion.ID;
  if (iw == lp.lastbook) return;
  lp.INTENS(iw, lp.ai) += ion.WGHT;
  // IHOLD remembers the last history counted here, so split copies of one history count once.
  if (iw > lp.lastbook && lp.ai == 1 && lp.IHOLD(iw) != lp.nhdone) {
    lp.IHOLD(iw) = lp.nhdone;
    rs::count_one(rs::state().n2.n2(iw));
  }
  lp.lastbook = iw;
}

void split_test(IonState& ion) {
  Loop& lp = loop();
  const int iw = ion.ID;
  if (!(ion.WGHT > tables().minweight && iw < 399 && lp.INTENS(iw, lp.ai) < ion.WGHT * lp.ref)) return;
  // NNSPLD is 1 for a copy just saved. Splitting again lowers it to 0, meaning still pending below
  // the running level; a level resumed and then split falls to -1 and is passed over.
  lp.NNSPLD(lp.level) -= 1;
  lp.level += 1;
  ion.WGHT = ion.WGHT / 2.0;
  ion.IDEF = rs::state().latt.idef;
  lp.stack(lp.level) = ion;
  lp.NNSPLD(lp.level) = 1;
}

namespace {
void restore(IonState& ion, int level) {
  Loop& lp = loop();
  ion = lp.stack(level);
  // idef belongs to the shared run state, so the copy's own value has to be put back.
  rs::state().latt.idef = ion.IDEF;
  lp.lastbook = ion.ID;  // the copy's interval counts as booked
  lp.level = level;
}
}  // namespace

bool resume(IonState& ion) {
  Loop& lp = loop();
  const int a = lp.level;
  if (a > 0 && lp.NNSPLD(a) == 1) {
    restore(ion, a);
    lp.NNSPLD(a) = 0;
    return true;
  }
  // The level found keeps its 0. As restore makes it the running level, the next search starts
  // below it and does not find it again.
  for (int b = a - 1; b >= 1; --b) {
    if (lp.NNSPLD(b) == 0) {
      restore(ion, b);
      return true;
    }
  }
  return false;
}

double sigdepth() {
  const rs::RunState& st = rs::state();
  const double cw = st.cwidth.cw;
  for (int i = 1; i <= 400; ++i)
    if (st.n2.n2(i) < st.split1.isigdepth) return cw * i;
  return 400.0 * cw;
}

}  // namespace tr
