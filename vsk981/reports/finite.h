// The last guard of a run: a report or data file that holds a number that is
// not finite (NaN or an infinity) is no result, although it is written.
#pragma once

namespace rp {

// After out981: when the record module has noted a real that is not finite
// in a file of the run, fails (rec::Error, status 1) with a message that
// names the file, its unit, the line or record, the columns, the text of
// the field and the label before it on its line: the report's first such
// number when the report has one, otherwise the first one written. The
// files stay as written.
void check_finite_files();

}  // namespace rp
