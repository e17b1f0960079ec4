// vsk981: Monte Carlo simulation of ion implantation into a crystal. Standard
// input is the control file <stem>.IN; everything else comes from the run
// input file it names.
#include "records/fpmode.h"
#include "records/records.h"
#include "vsk981/run981.h"

int main() {
  rec::set_fp_mode();  // flush-to-zero and denormals-are-zero for the whole run
  return rec::run_program(vsk981);
}
