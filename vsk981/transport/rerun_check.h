// What the state read from a rerun file must satisfy to be one that runs of
// this simulator can have left: the generator on the sequence of its seed,
// counters not negative and within the histories done, each quantity booked
// twice (vacancies and recoils, stopping depths and path lengths, the maps
// and the depth histograms, a histogram and its totals) booked alike, and
// the sums of powers within the bounds that sums of powers keep.
#pragma once

#include <cstdint>
#include <string>

namespace tr {

// Ends the run on a rerun file that cannot be read into a sound state: the
// condition, then the unit and the file, as the record module names its
// errors ("<condition>, unit N, file NAME").
[[noreturn]] void refuse_rerun(const std::string& condition, int unit, const std::string& name);

// A real read from a rerun file, in the fewest digits that give it back.
std::string rerun_value(double v);

// Refuses (refuse_rerun) a state just read from a rerun file, with nhdone
// histories done, that no chain of runs can have left; dechanneling tells
// whether the file's dechanneling records were read (the run's own mode
// number above 9). Reads the run state: the accumulators as read, and the
// run's own species, switches and entrance-cell masks.
void check_rerun_state(int unit, const std::string& name, std::int32_t nhdone, bool dechanneling);

}  // namespace tr
