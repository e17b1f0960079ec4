// The simulator's main sequence: the control line, then the stages.
#pragma once

#include "records/records.h"

// The two fields of the control line (the control file <stem>.IN on standard
// input). They belong to the run-state record inout (iuinp, finp, beside
// iuout and fout from the run input file); until that record exists the
// frame keeps them here, and read_control_line fills either.
struct ControlLine {
  int iuinp = 0;           // unit of the run input file while in981 reads it
  rec::Text<14> finp;      // name of the run input file, blank-padded
};

// Reads the control line (I5,A14) from standard input.
void read_control_line(int& iuinp, rec::Text<14>& finp);

// The simulator's body, run by rec::run_program after the floating-point
// mode is set.
void vsk981();
