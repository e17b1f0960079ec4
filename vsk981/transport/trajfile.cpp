// The trajectory file.
#include "vsk981/transport/trajfile.h"

#include <cmath>

#include "records/records.h"
#include "runstate/runstate.h"
#include "vsk981/transport/loop.h"

namespace tr {

namespace {

bool in_window(double xd) {
  const rs::Traj& tj = rs::state().traj;
  return tj.xdl <= xd && xd <= tj.xdh;
}

// A point record (itraj = 1): position and the energy across and along the depth axis.
void write_point(TrajRun& t, const IonState& ion) {
  static const rec::Layout& kPoint = rec::layout("(5(F12.2,1X))");
  const double c2 = ion.COSIN * ion.COSIN;
  // The two energies add up to E: at COSIN = 0.6, 64 % counts as across and 36 % as along.
  rec::write_direct(kTrajUnit, t.nrec, kPoint, ion.XD, ion.YL, ion.ZL, ion.E * (1.0 - c2), ion.E * c2);
  t.last = t.nrec;
  t.nrec += 1;
}

}  // namespace

void open_trajectory_file() {
  TrajRun& t = loop().traj;
  rec::open_direct(kTrajUnit, rs::state().traj.trafj.trimmed(), rec::Status::New, kTrajRecl);
  t.open = true;
  // Record 1 is kept for the count, so data starts at record 2.
  t.nrec = 2;
  t.last = 1;
  t.ntr = 0;
}

void choose_trajectory() {
  TrajRun& t = loop().traj;
  if (!t.open) return;
  t.nstep = 0;
  t.x0 = t.y0 = t.z0 = 0.0;
  t.ntr += 1;
  // With ntraj = 3 the counter runs 1, 2, 3; the third trajectory is selected and counting
  // restarts, while ntraj <= 1 selects each one.
  t.selected = t.ntr >= rs::state().traj.ntraj;
  if (t.selected) t.ntr = 0;
}

void record_start(const IonState& ion) {
  TrajRun& t = loop().traj;
  if (!t.open || !t.selected || rs::state().traj.itraj != 1 || !in_window(ion.XD)) return;
  write_point(t, ion);
}

void record_collision(const IonState& ion) {
  TrajRun& t = loop().traj;
  // Collisions outside the window neither advance nor clear nstep, so the count carries on when
  // the ion re-enters.
  if (!t.open || !t.selected || !in_window(ion.XD)) return;
  const rs::Traj& tj = rs::state().traj;
  t.nstep += 1;
  if (t.nstep < tj.ntrcl) return;
  t.nstep = 0;
  if (tj.itraj == 1) {
    write_point(t, ion);
  } else if (tj.itraj == 2) {
    // Zero coordinates mean no previous point yet, so the first recorded collision only stores its
    // position and writes no segment.
    if (t.x0 != 0.0 || t.y0 != 0.0 || t.z0 != 0.0) {
      // The unit vector of the segment from the previous recorded point.
      static const rec::Layout& kSegment = rec::layout("(3E20.13)");
      const double dx = ion.XD - t.x0, dy = ion.YL - t.y0, dz = ion.ZL - t.z0;
      // The small addend avoids a division by zero when two recorded points coincide.
      const double l = std::sqrt(dx * dx + dy * dy + dz * dz) + 1e-8;
      rec::write_direct(kTrajUnit, t.nrec, kSegment, dx / l, dy / l, dz / l);
      t.last = t.nrec;
      t.nrec += 1;
    }
    t.x0 = ion.XD;
    t.y0 = ion.YL;
    t.z0 = ion.ZL;
  }
}

void end_trajectory_record() {
  const TrajRun& t = loop().traj;
  if (!t.open) return;
  static const rec::Layout& kCount = rec::layout("(I5)");
  rec::write_direct(kTrajUnit, 1, kCount, t.last);
}

void close_trajectory_file() {
  TrajRun& t = loop().traj;
  // A run that opened no file has nothing to close.
  if (!t.open) return;
  rec::close(kTrajUnit);
  t.open = false;
}

}  // namespace tr
