// zelkon: converts a column of a 1-D profile file into a concentration, a
// deposited energy per cubic centimetre or a damage probability.
#include "records/fpmode.h"
#include "records/records.h"
#include "zelkon/zelkon.h"

int main() {
  rec::set_fp_mode();  // flush-to-zero and denormals-are-zero, as in the simulator
  return rec::run_program(zk::zelkon);
}
