// The main report: the last stage of a simulator run.
#pragma once

namespace rp {

// Opens the main report (unit iuout, file fout), writes the banner, the
// run-wide lines and the model line, then the section of every ion species:
// the run echo, the yields and stopping-point moments, the depth part, in the
// section of species 1 with 2-D statistics the maps and entrance-cell tables,
// with marker planes the flux tables, and the data files. A failed run
// (irea = -1) opens the report and writes nothing. Reads the run state;
// leaves zlattd as its root and the accumulators normalised.
void out981();

// The run echo of species k (the run parameters, with the layer blocks).
// Called by out981; at k = 1 it replaces zlattd by its square root.
void run_echo(int k);

}  // namespace rp
