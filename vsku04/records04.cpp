#include "vsku04/records04.h"

#include <memory>

namespace dlg {

DialogState::DialogState() {
  initc.ix0 = 147483647;  // seed of the random generator
  targc.z = 14.0;         // silicon until the substrate preset
  targc.mt = 28.09;
  targc.rho = 2.33;
  targc.ck = 1.0;
  targc.cex = 1.0;
  targc.ed = 15.0;  // displacement energy, eV
  targc.ef = 1e-7;
  projc.elvw = 1.0;
  projc.xc1 = 1e10;  // no depth, lateral or third limit
  projc.yc1 = 1e10;
  projc.zc1 = 1e10;
  surfc.es1 = 2.8;  // surface binding energies, eV
  surfc.es2 = 2.8;
  protoc.protoc13 = 1.0;
  geomc.tt = 1e10;  // a semi-infinite target
  it.nexp = 4;
  it.precr = 1e-5;
  etcetc.ltype = 4;
}

namespace detail {
DialogState g_dialog;
}

void reset() {
  std::destroy_at(&detail::g_dialog);
  std::construct_at(&detail::g_dialog);
}

}  // namespace dlg
