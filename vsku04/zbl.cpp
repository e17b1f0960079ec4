#include "vsku04/zbl.h"

#include <cmath>
#include <string>

#include "records/records.h"
#include "runstate/limits.h"
#include "vsku04/ask.h"
#include "vsku04/records04.h"

namespace dlg {

namespace {

constexpr std::string_view kElementLayout = "(I3,I4,F9.4,F9.4,F10.6,F7.3,F8.5,F5.2,I25)";
constexpr std::string_view kCoefficientLayout = "(I3,F11.7,F10.7,F12.8,F8.5,F8.2,F8.5,F10.3,F10.7)";

void open_zbl() {
  if (!rec::is_open(kZblUnit))
    rec::open_direct(kZblUnit, state().work.fzbl.view(), rec::Status::Old, kZblRecl);
}

// The element's record offset: int(z * 1.001), so that 13.9996 finds 14 and
// 14.6 finds 14 as well. The file holds elements 1..92 only; another number
// would read a coefficient record as element data (or a record that does not
// exist), so it ends the program as a record that does not exist.
int element_number(double z) {
  const double n = std::trunc(z * 1.001);
  if (!zbl_has(z)) {
    rec::fail("attempt to access non-existent record, unit " + std::to_string(kZblUnit) + ", file " +
              std::string(state().work.fzbl.trimmed()));
  }
  return static_cast<int>(n);
}

}  // namespace

bool zbl_has(double z) {
  const double n = std::trunc(z * 1.001);
  return n >= 1.0 && n <= kZblElements;
}

bool element_answer(double z) { return zbl_has(z) && fits_e10(z) && rs::lim::atomic_number(e10(z)); }

ZblElement zblelm(double z) {
  open_zbl();
  const int n = element_number(z);
  int iz = 0, last = 0;
  double mass_isotope = 0.0, density = 0.0, atomic_density = 0.0;
  ZblElement e;
  rec::read_direct(kZblUnit, n, kElementLayout, iz, e.mass_number, mass_isotope, e.atomic_mass, density,
                   atomic_density, e.vfermi, e.lambda, last);
  return e;
}

std::array<double, 8> zblcof(double z) {
  open_zbl();
  const int n = element_number(z) + kZblElements;
  int iz = 0;
  std::array<double, 8> c{};
  rec::read_direct(kZblUnit, n, kCoefficientLayout, iz, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  return c;
}

void closezbl() { rec::close(kZblUnit); }

}  // namespace dlg
