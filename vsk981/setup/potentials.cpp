/*
 * Computes the screening length, symmetric in the two atomic numbers.
 */
#include "vsk981/setup/potentials.h"

#include <cmath>

#include "elemfn/elemfn.h"

namespace vsk {

double screen(double z1, double z2, std::int32_t iopt) {
  if (iopt <= 1) return 0.46850076 / ef::pow(std::sqrt(z1) + std::sqrt(z2), 2.0 / 3.0);
  // With z1 = z2 = 1 this gives 0.46850076 / 2, about 0.234.
  return 0.46850076 / (ef::pow(z1, 0.23) + ef::pow(z2, 0.23));
}

}  // namespace vsk
