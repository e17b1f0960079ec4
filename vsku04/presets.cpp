/*
 * Copies one row of substrate constants into the dialog's records, where estimate04 later reads z,
 * mt and rho for the range and xwri04 writes the number texts out unconverted.
 */
#include "vsku04/presets.h"

#include "vsku04/records04.h"

namespace dlg {

// The substrate answer is the row index, and each text must keep its exact width because xwri04
// writes it into the columns of a numeric field.
const Substrate kSubstrates[4] = {
    {},
    {14.0, 28.09, 2.33, 500.0, "+2.715e+00", "+9.74110e-01",
     {"+2.07200e+00", "+4.45160e-03", "+3.55850e+00", "+5.39330e-01", "+1.51520e+03", "+9.31610e-01",
      "+1.79030e+03", "+3.51980e-02"},
     {"+2.17813e+00", "+4.44550e-03", "+2.60452e+00", "+6.08850e-01", "+1.55021e+03", "+9.33020e-01",
      "+1.70385e+03", "+3.16198e-02"}},
    {32.0, 72.59, 5.32, 374.0, "+2.829e+00", "+9.50000e-01",
     {"+3.69320e+00", "+4.48130e-03", "+8.60800e+00", "+2.76380e-01", "+2.98270e+03", "+9.27600e-01",
      "+3.16660e+03", "+3.08740e-02"},
     {"+3.69319e+00", "+4.48130e-03", "+8.60801e+00", "+2.76380e-01", "+2.98266e+03", "+9.27600e-01",
      "+3.16657e+03", "+3.08738e-02"}},
    {6.0, 12.01, 3.515, 1860.0, "+1.784e+00", "+1.00000e+00",
     {"+3.25790e+00", "+4.91480e-03", "+2.71560e+00", "+3.64730e-01", "+2.09220e+03", "+1.02910e+00",
      "+2.64360e+03", "+1.82370e-02"},
     {"+2.10544e+00", "+4.90790e-03", "+2.08723e+00", "+4.62580e-01", "+1.77922e+03", "+1.01472e+00",
      "+2.32445e+03", "+2.02694e-02"}},
};

void preset(int isub, int izbl) {
  // Leaving before any assignment also keeps the empty row 0 from blanking the records.
  if (isub < 1 || isub > 3) return;
  const Substrate& s = kSubstrates[isub];
  DialogState& d = state();
  d.surfc.es1 = 2.8;
  d.surfc.es2 = 2.8;
  d.targc.ck = 1.0;
  d.protoc.protoc13 = 1.0;
  d.targc.z = s.z;
  d.targc.mt = s.mt;
  d.targc.rho = s.rho;
  d.targc.td = s.td;
  d.etcetc.alatc.assign(s.alatc);
  d.vfermc.vfermc.assign(s.vfermc);
  const auto& set = izbl == 1 ? s.coef85 : s.coef89;
  for (int m = 1; m <= 8; ++m) d.protoc.protoc(m).assign(set[m - 1]);
  // The table stops at coefficient 8 but xwri04 writes 12, so 9 to 12 are filled here; otherwise
  // they would go out blank.
  d.protoc.protoc(9).assign("+1.00000e+00");
  for (int m = 10; m <= 12; ++m) d.protoc.protoc(m).assign("+0.00000e+00");
}

}  // namespace dlg
