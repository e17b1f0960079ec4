// The simulator's main sequence.
#include "vsk981/setup/vsk981.h"

#include "runstate/runstate.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/transport/loop.h"

void read_control_line(int& iuinp, rec::Text<14>& finp) {
  rec::read(rec::kStdin, "(I5,A14)", iuinp, finp);
}

void vsk981() {
  rs::Inout& io = rs::state().inout;
  read_control_line(io.iuinp, io.finp);
  // The stages follow in this order, each once: in981 (run input file),
  // sec971 (stopping table), pro981 (ion histories), out981 (report and
  // data files).
  vsk::in981();
  vsk::sec971();
  tr::pro981();
}
