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
// nhdone. A file with another version tag (or cut inside its first line)
// prints its console line and is refused; so is a file whose generator state,
// counters or accumulators no chain of runs can have left (check_rerun_state),
// and, without damage accumulation, one that already holds nh or more
// histories. Refusals are rec::Error naming the value, unit and file.
void rea971(std::int32_t& irea, std::int32_t& iunit, rec::Text<14>& fname, std::int32_t& nhdone);

// rea971 up to the end of the file, without the final check of the state
// read (check_rerun_state): the records, the version tag, the generator's
// values and the history count, as they are read.
void read_rerun_file(std::int32_t& irea, std::int32_t& iunit, rec::Text<14>& fname, std::int32_t& nhdone);

}  // namespace tr
