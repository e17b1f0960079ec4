// The converter's dialog and run order.
#include <cstdio>
#include <string>

#include "records/fpmode.h"
#include "zelkon/zelkon.h"

namespace zk {

State& state() {
  static State s;
  return s;
}

void reset() { state() = State{}; }

void zelkon() {
  rec::Text<14> fr1d, fw1d;
  int iopt = 0;
  double yield = 0.0, rho = 0.0, dose = 0.0;

  rec::write(rec::kStdout,
             "(20X,'program zelkon',/,20X,'input data file?',/,20X,'(not more than 12 ASCII characters)')");
  rec::read(rec::kStdin, "(A14)", fr1d);
  rec::write(rec::kStdout, "(20X,'output data file?',/,20X,'(not more than 14 ASCII characters)')");
  rec::read(rec::kStdin, "(A14)", fw1d);
  // Written over the profile it is made from, the converted profile would
  // leave neither (under another name too: ./, a link): refused before
  // anything is read or written.
  if (rec::same_file(fr1d.view(), fw1d.view()))
    rec::fail("the output data file " + std::string(fw1d.trimmed()) + " and the input data file " +
              std::string(fr1d.trimmed()) + " are one file: the converted profile would replace the profile it is "
              "made from");
  rec::write(rec::kStdout,
             "(24X,'options:',/,24X,'iopt',/,24X,'1',8X,'range profile',/,"
             "24X,'2',8X,'nuclear energy deposition',/,24X,'3',8X,'electronic energy deposition',/,"
             "24X,'4',8X,'damage concentration (only valid in c-Si)',/,"
             "24X,'5',8X,'damage probability (only valid in c-Si)',/,10X,'iopt?')");
  rec::read_free(rec::kStdin, {}, iopt);
  rec::write(rec::kStdout, "(10X,'backscattering yield (see file \"name.OUT\")?')");
  rec::read_free(rec::kStdin, {}, yield);
  if (iopt == 5) {
    rec::write(rec::kStdout,
               "(10X,'atomic density of the single-crystalline substrate',/,"
               "10X,'in Angstroem**-3 (see ARHO in \"name.OUT\")?')");
    rec::read_free(rec::kStdin, {}, rho);
    const double answer = rho;
    rho = rho * 1e24;  // atoms per cm^3
    // The probability is the damage divided by the density: without a
    // positive density every line would be infinite, and no later run could
    // read the file as its predamage profile.
    if (!(rho > 0.0)) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", answer);
      rec::fail(std::string("atomic density = ") + text +
                " per cubic Angstrom is not above 0; the damage probability (option 5) divides by it");
    }
  }
  rec::write(rec::kStdout, "(10X,'dose (cm**(-2)?')");
  rec::read_free(rec::kStdin, {}, dose);

  Dose scaled;
  scaled.d = dose * 1e8;  // per Angstrom of depth: 1 Angstrom is 1e-8 cm
  // A dose near the smallest reals and a yield near 1 may leave the part
  // that stays below 2^-1022: zero, as the flushing processors make it.
  scaled.dn = rec::flushed(scaled.d * (1.0 - yield));
  scaled.rho = rho;

  read1z(fr1d);
  writ1z(fw1d, iopt, scaled);
}

}  // namespace zk
