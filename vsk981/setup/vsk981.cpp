// The simulator's control line.
#include "vsk981/setup/vsk981.h"

void read_control_line(int& iuinp, rec::Text<14>& finp) {
  rec::read(rec::kStdin, "(I5,A14)", iuinp, finp);
}
