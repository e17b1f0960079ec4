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
// folder (fname with ".tmp" appended), closed complete, where the new state
// waits until put_rerun_in_place: the file of an earlier run stays as it was
// until the run has written every other file. A write that fails removes
// the temporary file before its error ends the run.
void wri971(std::int32_t& iwri, std::int32_t& iunit, rec::Text<14>& fname, std::int32_t& nhdone);

// The last step of a run: closes every file still open (the last
// energy-angle spectrum file, a 2-D distribution file without rows), then
// renames the temporary file that wri971 wrote over the rerun file. A rename
// that fails ends the run with the new state left in the temporary file.
// Nothing happens to the rerun file when wri971 wrote none.
void put_rerun_in_place();

// For a run that fails before its last step: removes the temporary file
// that wri971 wrote, so that the earlier rerun file stays as the run's state.
void discard_rerun() noexcept;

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
