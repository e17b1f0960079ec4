// The trajectory file (unit 26, name trafj, direct access, records of 80
// characters): every ntraj-th trajectory, counting the trajectories of all
// species together, is recorded at every ntrcl-th collision inside the depth
// window xdl..xdh, either as points with the energy split into its parts
// across and along the depth axis (itraj = 1) or as the unit vectors of the
// segments between consecutive recorded points (itraj = 2). Record 1 holds
// the number of the last record written, rewritten at the end of every
// trajectory. A continued run (irea = 1) writes no trajectory file.
#pragma once

#include <cstdint>

#include "vsk981/transport/ion.h"

namespace tr {

inline constexpr int kTrajUnit = 26;  // unit of the trajectory file
inline constexpr int kTrajRecl = 80;  // its record length

// What the loop keeps about the trajectory file for one run. A resumed split
// copy finds the selection, the counters and the previous point as the
// trajectory before it left them.
struct TrajRun {
  bool open = false;           // the file is open
  std::int32_t nrec = 2;       // the next record to write
  std::int32_t last = 1;       // the last record written (1: no data record yet)
  std::int32_t ntr = 0;        // trajectory counter, selects every ntraj-th trajectory
  bool selected = false;       // the current trajectory is recorded
  std::int32_t nstep = 0;      // collisions counted inside the window since the last recorded one
  double x0 = 0.0, y0 = 0.0, z0 = 0.0;  // previous recorded point (itraj = 2; 0, 0, 0 at a start)
};

// Opens the file new (itraj /= 0 and irea /= 1).
void open_trajectory_file();

// At the start of a new trajectory (not a resumed copy), with the file open:
// the step counter and the previous point cleared, the trajectory counter
// advanced, and every ntraj-th trajectory selected.
void choose_trajectory();

// The start point of a selected trajectory inside the window (itraj = 1).
void record_start(const IonState& ion);

// After a collision whose flight reached no face, at the new position: every
// ntrcl-th collision of a selected trajectory inside the window is recorded.
void record_collision(const IonState& ion);

// At the end of every trajectory, with the file open: record 1 with the last
// record written.
void end_trajectory_record();

// At the end of the run.
void close_trajectory_file();

}  // namespace tr
