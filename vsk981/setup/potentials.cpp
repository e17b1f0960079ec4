/*
 * Passes screening-length requests to the run-state limits code, so both use one formula.
 */
#include "vsk981/setup/potentials.h"

#include "runstate/limits.h"

namespace vsk {

double screen(double z1, double z2, std::int32_t iopt) { return rs::lim::screening_length(z1, z2, iopt); }

}  // namespace vsk
