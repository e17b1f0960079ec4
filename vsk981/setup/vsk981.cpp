// The simulator's main sequence.
#include "vsk981/setup/vsk981.h"

void read_control_line(int& iuinp, rec::Text<14>& finp) {
  rec::read(rec::kStdin, "(I5,A14)", iuinp, finp);
}

void vsk981() {
  ControlLine ctl;  // to become the run state's inout record
  read_control_line(ctl.iuinp, ctl.finp);
  // The stages follow in this order, each once: in981 (run input file, from
  // inout's iuinp and finp), sec971 (stopping table), pro981 (ion
  // histories), out981 (report and data files).
}
