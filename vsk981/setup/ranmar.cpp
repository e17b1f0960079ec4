#include "vsk981/setup/ranmar.h"

namespace vsk {

void rmarin(std::int32_t ijkl) { rmarin(ijkl, rs::state().raset1); }

void rmarin(std::int32_t ijkl, rs::Raset1& g) {
  // Two seeds of the published generator from one integer; integer division
  // and remainder truncate towards zero, as everywhere.
  const std::int32_t ij = ijkl / 30082;
  const std::int32_t kl = ijkl - 30082 * ij;
  std::int32_t i = (ij / 177) % 177 + 2;
  std::int32_t j = ij % 177 + 2;
  std::int32_t k = (kl / 169) % 178 + 1;
  std::int32_t l = kl % 169;

  for (int n = 1; n <= 97; ++n) {
    double s = 0.0;
    double t = 0.5;
    for (int bit = 0; bit < 24; ++bit) {
      const std::int32_t m = ((i * j) % 179) * k % 179;
      i = j;
      j = k;
      k = m;
      l = (53 * l + 1) % 169;
      if ((l * m) % 64 >= 32) s += t;
      t *= 0.5;
    }
    g.u(n) = s;
  }
  g.c = 362436.0 / 16777216.0;
  g.cd = 7654321.0 / 16777216.0;
  g.cm = 16777213.0 / 16777216.0;
  g.i97 = 97;
  g.j97 = 33;
}

}  // namespace vsk
