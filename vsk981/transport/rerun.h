// The rerun file: the accumulated state of a run (version tag, generator
// state, histories done, counters and accumulators) as fixed-column records
// of at most 80 characters, written at the end of a run and read at the
// start of a run that continues it.
#pragma once

#include <cstdint>

#include "records/records.h"

namespace tr {

// Writes the rerun file fname on unit iunit when iwri is not 0, with the
// histories done nhdone. The records go into a temporary file in the same
// folder (fname with ".tmp" appended), which then replaces fname, so that
// the file of an earlier run survives any failure while writing.
void wri971(std::int32_t& iwri, std::int32_t& iunit, rec::Text<14>& fname, std::int32_t& nhdone);

// Reads the rerun file fname on unit iunit when irea is not 0 and sets
// nhdone. A file with another version tag prints its console line, leaves
// everything else as it was and sets irea := -1. A generator state whose lag
// indices lie outside 1..97, or a marker count outside 0..5 with marker
// statistics on, is refused (rec::Error naming the file and the value).
void rea971(std::int32_t& irea, std::int32_t& iunit, rec::Text<14>& fname, std::int32_t& nhdone);

}  // namespace tr
