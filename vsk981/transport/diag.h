// The list-directed diagnostics of the ion histories (a collision or a
// crossing that the physics does not expect; one free-form record each, over
// one or more lines): each kind prints its first kDiagLines as they come and
// then only counts, so that no run fills the console, however often its
// collisions meet the condition; at the end of the run one line per kind
// says how many more were left out.
#pragma once

#include <cstdint>

namespace tr {

enum class Diag : int {
  Transfer,          // an energy transfer above the species' initial energy or not above 0
  Direction,         // a direction of length outside 0.9..1.1 before an amorphous deflection
  NegativeTransfer,  // a negative energy transfer of the MAGIC angle
  Partners,          // more than 30 collisions in one site list
  Crossing,          // a marker crossing against the change of depth
};
inline constexpr int kDiagKinds = 5;

// Diagnostics of each kind printed in a run; the later ones are counted only.
inline constexpr int kDiagLines = 1000;

// Diagnostics of each kind met in the run (printed or not).
struct DiagCounts {
  std::int64_t met[kDiagKinds] = {};
};

// Counts one diagnostic of kind d; true while the kind is still printed.
// Called only where the diagnostic is due: nothing on the usual path.
bool diagnostic(Diag d);

// At the end of the run: for each kind of which some were left out, ten
// blanks and "<n> more <kind> diagnostics left out after the first 1000".
void diagnostics_left_out();

}  // namespace tr
