#include "vsk981/run981.h"

#include "runstate/runstate.h"
#include "vsk981/reports/finite.h"
#include "vsk981/reports/out981.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/setup/vsk981.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/rerun.h"

void vsk981() {
  rs::Inout& io = rs::state().inout;
  read_control_line(io.iuinp, io.finp);
  vsk::in981();    // run input file, incident points, predamage profile
  vsk::sec971();   // stopping table
  // From here a run that fails leaves the earlier rerun file as it was: the
  // new state waits in its temporary file, which goes unless the last step
  // puts it in place.
  struct Discard {
    ~Discard() { tr::discard_rerun(); }
  } discard;
  tr::pro981();    // ion histories; the new state into the rerun file's temporary file
  rp::out981();    // main report and data files
  rp::check_finite_files();  // no number that is not finite reported as a result
  tr::put_rerun_in_place();  // last: every other file written and closed
}
