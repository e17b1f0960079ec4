// Where a state of the random generator lies on the sequence of its seed.
//
// The lag table of the generator follows the linear recurrence
// y(t) = y(t-97) - y(t-33) modulo 2^24 (the table holds the last 97 values,
// value t at position 1 - t modulo 97), the lag indices keep 64 apart and
// step back by one at every draw, and the carry runs through
// c(n) = 362436 - 7654321 n modulo 16777213 (in units of 2^-24). So the state
// after n draws follows from the seeding by polynomial arithmetic modulo the
// recurrence's characteristic polynomial, and the number of draws that led
// from a seed to a given state can be found again: modulo 97 from the lag
// index, modulo 16777213 from the carry, and from the low bits of the table
// (a sequence over GF(2) of period 2^97 - 1) by a discrete logarithm.
#pragma once

#include <cstdint>

#include "runstate/runstate.h"

namespace vsk {

// The numbers of draws that ranmar_draws searches: every n below this bound
// (about 1.09e17; a run that continues earlier ones draws after them, one
// number after another, and no chain of runs comes near it).
inline constexpr std::uint64_t kOrbitDraws = std::uint64_t(97) * 16777213 * (std::uint64_t(1) << 26);

// The state of the generator seeded with seed after n draws, computed
// without drawing (the same state as rmarin(seed) and n calls of ranmar).
rs::Raset1 ranmar_jump(std::int32_t seed, std::uint64_t n);

// Whether g is the state of the generator seeded with seed after some number
// n < kOrbitDraws of draws; that number goes to n. g must already hold
// values the generator can hold: u and c whole multiples of 2^-24 in [0, 1),
// cd and cm the generator's constants, i97 and j97 in 1..97.
bool ranmar_draws(std::int32_t seed, const rs::Raset1& g, std::uint64_t& n);

}  // namespace vsk
