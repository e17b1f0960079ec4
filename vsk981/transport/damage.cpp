// Damage accumulation: damage probabilities by depth, the fluence, the site
// classes of the crystal search, the averaged damage profile and the
// end-of-run replacement of the vacancy and recoil columns.
#include "vsk981/transport/damage.h"

#include <algorithm>
#include <string>

#include "records/fpmode.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/step.h"
#include "vsk981/transport/tables.h"

namespace tr {

void refuse_damage_input() {
  const rs::RunState& st = rs::state();
  if (st.pvacl.ipvacl < 0) return;
  if (st.dose.dose > 0.0 && st.dose.ndose > 0) {
    // The run follows ndose x nhh histories: without them it would follow one
    // ion and normalise by a history count of 0 or below.
    if (st.dose.nhh >= 1) return;
    rec::fail("run refused: damage accumulation (ipvacl = " + std::to_string(st.pvacl.ipvacl) +
              ") needs nhh of at least 1 (nhh = " + std::to_string(st.dose.nhh) + " in record 8)");
  }
  std::string dose = rec::format_e(st.dose.dose, 10, 3);
  dose.erase(0, dose.find_first_not_of(' '));
  rec::fail("run refused: damage accumulation (ipvacl = " + std::to_string(st.pvacl.ipvacl) +
            ") needs a positive dose and ndose (dose = " + dose + ", ndose = " + std::to_string(st.dose.ndose) +
            ")");
}

double damage_density(int i) {
  const rs::RunState& st = rs::state();
  const Tables& tb = tables();
  if (tb.gb != 0.0 && st.layer.nlayer >= 2) {
    const int l = layer_position(i * st.cwidth.cw);
    if (l >= 2) return tb.ARHOL(l);
  }
  return st.targc.arho;
}

double damage_model(int ipvacl, double raw, double pvacl, double pvacl1, double pvac0) {
  switch (ipvacl) {
    case 2:
    case 5:
      // Saturating at the critical value, on top of the predamage.
      return std::min(1.0, std::min(pvacl1, pvacl * raw) + pvac0);
    case 3:
    case 6: {
      // Amorphous once above the critical value.
      const double p = pvacl * raw + pvac0;
      return p > pvacl1 ? 1.0 : p;
    }
    default:
      return raw;  // as computed: may exceed 1, no predamage
  }
}

void damage_setup() {
  rs::RunState& st = rs::state();
  Loop& lp = loop();
  if (st.latt.idef == 1) {
    lp.ddose = 0.0;
    return;
  }
  // Below 2^-1022 (a dose near the smallest reals) 0, as the flushing
  // processors give it.
  lp.ddose = rec::flushed(1e-16 * st.dose.dose / st.dose.ndose);
  st.initc.nh = st.dose.ndose * st.dose.nhh + st.old.old(1);
}

void damage_update(int k, double before, double wght) {
  rs::RunState& st = rs::state();
  if (st.latt.idef == 1) return;
  Loop& lp = loop();
  Tables& tb = tables();
  const double d = before - st.old.old(1);  // histories of this run so far
  if (d <= 1.0) {
    tb.PVAC.fill(0.0);
    tb.PINT.fill(0.0);
  } else {
    const int m = st.pvacl.ipvacl;
    const double cw = st.cwidth.cw;
    for (int i = 1; i <= 400; ++i) {
      // Each step below 2^-1022 is 0, as the flushing processors give it (a
      // dose or density near the ends of the reals).
      const double per_history = rec::flushed((st.storc.storc(i, 1) - lp.IVAC0(i)) / (cw * d));
      const double raw = rec::flushed(rec::flushed(per_history * lp.fluence) / damage_density(i));
      const double p = damage_model(m, raw, st.pvacl.pvacl, st.pvacl.pvacl1, st.pvac0.pvac0(i));
      if (p >= 1.0 && layer_position(i * cw) == 1) lp.amorphised = true;
      tb.PVAC(i) = p;
      tb.PINT(i) = p;
    }
  }
  lp.fluence += double(st.initc.nat(k)) / lp.natom * lp.ddose * wght;
}

bool damaged_amorphous(int iw) {
  const double p = tables().PVAC(iw);
  switch (rs::state().pvacl.ipvacl) {
    case 3:
      return p >= 1.0;
    case 4:
    case 5:
      return vsk::zg01(0.0) < p;
    case 6: {
      const double u = vsk::zg01(0.0);
      return u < p || p >= 1.0;
    }
    default:
      return false;
  }
}

void damage_trajectory_end() {
  rs::RunState& st = rs::state();
  if (st.pvacl.ipvacl > 3) st.latt.idef = 2;
}

void damage_profile() {
  rs::RunState& st = rs::state();
  if (st.pvacl.ipvacl > 3) {
    st.latt.idef = 2;
  } else if (st.latt.idef == 1) {
    return;
  }
  const Loop& lp = loop();
  const Tables& tb = tables();
  auto& s1 = st.storc1.storc1;
  const int old1 = st.old.old(1);
  const int done = lp.nhdone;
  for (int i = 1; i <= 400; ++i) {
    const double n = damage_density(i);
    s1(i) = tb.PVAC(i) * n;
    s1(400 + i) = tb.PINT(i) * n;
    // Averaged with the profile of the earlier runs by their histories. With
    // no whole history done yet there is nothing to weigh: the profile of
    // this run stands.
    if (done != 0) {
      s1(i) = (s1(i) * double(done - old1) + lp.IVACC0(i) * old1) / done;
      s1(400 + i) = (s1(400 + i) * double(done - old1) + lp.IRECC0(i) * old1) / done;
    }
  }
}

void damage_replace() {
  rs::RunState& st = rs::state();
  if (st.latt.idef == 1) return;
  const Loop& lp = loop();
  int x = st.initc.nh;
  if (st.optc.inorm == 1) {
    int back = 0;
    for (int k = 1; k <= st.initc.nspec; ++k) back += st.countc.nback(k);
    x = st.initc.nh - st.countc.ntrans - back / lp.natom;
  }
  const double cw = st.cwidth.cw;
  auto& sc = st.storc.storc;
  const auto& s1 = st.storc1.storc1;
  for (int i = 1; i <= 400; ++i) {
    sc(i, 1) = s1(i) / lp.fluence * cw * x;
    sc(i, 6) = s1(400 + i) / lp.fluence * cw * x;
  }
}

}  // namespace tr
