#include "vsk981/run981.h"

#include "runstate/runstate.h"
#include "vsk981/reports/finite.h"
#include "vsk981/reports/out981.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/setup/vsk981.h"
#include "vsk981/transport/loop.h"

void vsk981() {
  rs::Inout& io = rs::state().inout;
  read_control_line(io.iuinp, io.finp);
  vsk::in981();    // run input file, incident points, predamage profile
  vsk::sec971();   // stopping table
  tr::pro981();    // ion histories
  rp::out981();    // main report and data files
  rp::check_finite_files();  // no number that is not finite reported as a result
}
