// vsku04: the input dialog. Asks for the parameters of one simulator run and
// writes the control file <stem>.IN and the run input file <stem>.DAT.
#include "records/fpmode.h"
#include "records/records.h"
#include "vsku04/vsku04.h"

int main() {
  rec::set_fp_mode();  // flush-to-zero and denormals-are-zero, as in the simulator
  return rec::run_program(dlg::vsku04);
}
