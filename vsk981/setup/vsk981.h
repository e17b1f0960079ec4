// The simulator's control line.
#pragma once

#include "records/records.h"

// Reads the control line (I5,A14) from standard input: the unit and the name
// of the run input file (the run state's inout iuinp and finp).
void read_control_line(int& iuinp, rec::Text<14>& finp);
