/*
 * Turns the record module's notes of non-finite fields into one failure message: a note is picked,
 * its unit number is matched against the units held in the run state to find the file's role, and
 * the field's text is trimmed for display.
 */
#include "vsk981/reports/finite.h"

#include <string>

#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/setup/in981.h"

namespace rp {

namespace {

std::string trimmed(const std::string& s) {
  // A blank string has no first non-blank; without this case substr would throw std::out_of_range.
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// What the file of unit u is to the run, with its name.
std::string file_of(const rec::NonFinite& n) {
  const rs::RunState& st = rs::state();
  const int u = n.unit;
  if (u == st.inout.iuout) return "the report " + n.file;
  if (u == st.wrirea.iunrr) return "the rerun file " + std::string(st.wrirea.fnrr.trimmed());
  if (u == st.inout1.iu1d) return "the 1-D profile file " + n.file;
  if (u == st.inout1.iu2d) return "the 2-D distribution file " + n.file;
  if (u == st.inout1.iuea) return "the energy-angle spectrum file " + n.file;
  if (n.direct && u == vsk::kUnitTrajectory) return "the trajectory file " + n.file;
  // Marker k sits on unit kUnitMarker + k, so kUnitMarker + 3 gives "marker file 3"; the base unit
  // itself falls through to the plain name.
  if (n.direct && u > vsk::kUnitMarker && u <= vsk::kUnitMarker + rs::kMaxMarkers)
    return "marker file " + std::to_string(u - vsk::kUnitMarker) + " " + n.file;
  return "the file " + n.file;
}

}  // namespace

void check_finite_files() {
  const auto notes = rec::nonfinite_written();
  if (notes.empty()) return;
  // Points into the local notes, which must outlive its use in the message below.
  const rec::NonFinite* n = &notes.front();
  for (const rec::NonFinite& x : notes)
    if (x.unit == rs::state().inout.iuout) {
      n = &x;
      break;
    }
  std::string where = std::string(n->direct ? "record " : "line ") + std::to_string(n->line) + ", columns " +
                      std::to_string(n->first) + "-" + std::to_string(n->last);
  if (!n->label.empty()) where += ", after \"" + n->label + "\"";
  rec::fail("run failed: " + file_of(*n) + " (unit " + std::to_string(n->unit) + ") holds " + trimmed(n->text) +
            " in " + where + ": a result that is not a finite number (the files of the run are written)");
}

}  // namespace rp
