/*
 * Counts diagnostics per kind in the shared loop state, from which the closing summary takes its
 * surplus.
 */
#include "vsk981/transport/diag.h"

#include <string>

#include "records/records.h"
#include "vsk981/transport/loop.h"

namespace tr {

namespace {
// Indexed by the Diag value, so keep the enumerators' order.
const char* const kNames[kDiagKinds] = {"energy-transfer", "direction-check", "negative-transfer", "partner-count",
                                        "marker-crossing"};
}  // namespace

bool diagnostic(Diag d) {
  std::int64_t& n = loop().diag.met[static_cast<int>(d)];
  ++n;
  // This call is already counted: the 1000th prints, the 1001st does not.
  return n <= kDiagLines;
}

void diagnostics_left_out() {
  const DiagCounts& c = loop().diag;
  for (int k = 0; k < kDiagKinds; ++k) {
    if (c.met[k] <= kDiagLines) continue;
    const std::string line = std::to_string(c.met[k] - kDiagLines) + " more " + kNames[k] +
                             " diagnostics left out after the first " + std::to_string(kDiagLines);
    // The A width is the text's own length, so nothing is cut or padded.
    rec::write(rec::kStdout, "(10X,A" + std::to_string(line.size()) + ")", line);
  }
}

}  // namespace tr
