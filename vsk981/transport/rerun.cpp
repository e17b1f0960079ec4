// The rerun file wri971 / rea971.
#include "vsk981/transport/rerun.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "runstate/limits.h"
#include "runstate/runstate.h"
#include "vsk981/setup/in981.h"
#include "vsk981/transport/rerun_check.h"

namespace tr {

namespace {

// The records of the file in their order; Io is rec::Writer or rec::Reader,
// and `x` passes a value (writing) or a variable (reading).
struct Put {
  rec::Writer& w;
  template <class T>
  void operator()(T& v) {
    w.put(rec::Out(v));
  }
};
struct Get {
  rec::Reader& r;
  template <class T>
  void operator()(T& v) {
    r.get(rec::In(v));
  }
};

// Refuses the rerun file being read, naming unit and file as the record
// module's errors do; values in the fewest digits that give them back.
[[noreturn]] void refuse(const std::string& condition, int unit, const std::string& name) {
  refuse_rerun(condition, unit, name);
}
std::string num(double v) { return rerun_value(v); }

// A value of the generator: a whole multiple of 2^-24 in [0, 1).
bool generator_value(double x) {
  // Scaling by 2^24 is exact in binary, so the test needs no tolerance: 0.5 becomes 8388608 and
  // passes, 0.1 becomes about 1677721.6 and fails. A NaN fails the range comparisons.
  const double w = x * 16777216.0;
  return x >= 0.0 && x < 1.0 && w == std::trunc(w);
}

// Runs one record list in either direction. Io and Xfer have to match, Writer with Put or Reader
// with Get. Where both directions share a body, as in records_after_count, the order of the values
// cannot differ between writing and reading. A list longer than the layout goes round the layout
// again, record by record.
template <class Io, class Xfer>
void statement(int unit, const char* layout, auto&& body) {
  Io io(unit, layout);
  Xfer x{io};
  body(x);
  io.finish();
}

// Records 6 to 20 (everything after nhdone), the same for both directions.
template <class Io, class Xfer>
void records_after_count(int unit, const std::string& name) {
  rs::RunState& st = rs::state();
  statement<Io, Xfer>(unit, "(3I15,35X)", [&](auto& x) {
    x(st.iterc.icc);
    x(st.iterc.icm);
    x(st.iterc.icmit);
  });
  for (int k = 1; k <= 3; ++k)
    statement<Io, Xfer>(unit, "(3D25.18,5X)", [&](auto& x) {
      for (int m = 1; m <= 10; ++m) x(st.sum.sum(k, m));
    });
  statement<Io, Xfer>(unit, "(I20,60X)", [&](auto& x) { x(st.rand.ixf); });
  auto& cc = st.countc;
  // Only nback and eback depend on k. The five other counters go into all three records, and on
  // reading the last record's copy is the one that stays.
  for (int k = 1; k <= 3; ++k)
    statement<Io, Xfer>(unit, "(3I10,4E12.5,2X)", [&](auto& x) {
      x(cc.ncoll);
      x(cc.nback(k));
      x(cc.ntrans);
      x(cc.eback(k));
      x(cc.etrans);
      x(cc.pback);
      x(cc.ptrans);
    });
  auto& sc = st.storc.storc;
  for (int i = 1; i <= 400; ++i)
    statement<Io, Xfer>(unit, "(4E15.8,20X)", [&](auto& x) {
      for (int c = 1; c <= 12; ++c) x(sc(i, c));
    });
  statement<Io, Xfer>(unit, "(8I10)", [&](auto& x) {
    for (int i = 1; i <= 400; ++i) x(st.n2.n2(i));
  });
  // This test, like those on iprint and imark below, uses the run's settings also when reading: iz
  // comes out of its record only after the branch is chosen. A continuing run must therefore be
  // set up with the same choices as the run that wrote the file, or the records that follow are
  // taken for something else.
  if (st.iz.iz > 9) {
    statement<Io, Xfer>(unit, "(2I5,70X)", [&](auto& x) {
      x(st.iz.iz);
      x(st.iz.inn);
    });
    statement<Io, Xfer>(unit, "(E15.8,65X)", [&](auto& x) {
      for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 400; ++i) x(st.dechan.dechf(i, k));
    });
    // F6.0 carries whole numbers only. Thirteen fields to a record put one sweep of ui from -6 to
    // 6 on each line.
    statement<Io, Xfer>(unit, "(13F6.0,2X)", [&](auto& x) {
      for (int i = 1; i <= 400; ++i)
        for (int uj = -6; uj <= 6; ++uj)
          for (int ui = -6; ui <= 6; ++ui) x(st.dechan.dechmp(i, ui, uj));
    });
    statement<Io, Xfer>(unit, "(13I6,2X)", [&](auto& x) {
      for (int uj = -6; uj <= 6; ++uj)
        for (int ui = -6; ui <= 6; ++ui) x(st.chan.chan(ui, uj, 1));
    });
  }
  if (st.optc.iprint != 0) {
    statement<Io, Xfer>(unit, "(5E15.8,5X)", [&](auto& x) {
      for (int i = 1; i <= 400; ++i)
        for (int j = -32; j <= 30; ++j) {
          x(st.stor21.vac2d(i, j));
          x(st.stor21.nuc2d(i, j));
          x(st.stor21.ele2d(i, j));
          x(st.stor22.rec2d(i, j));
          x(st.stor22.par2d(i, j));
        }
    });
  }
  if (st.optc.imark != 0) {
    statement<Io, Xfer>(unit, "(2I10,60X)", [&](auto& x) {
      x(st.markp.imkf);
      x(st.markp.nmark);
    });
    // The marker histograms exist for markers 1 to 5 only.
    const int nmark = st.markp.nmark;
    // When reading, nmark has just come from the file and is about to bound loops and index
    // arrays, so it is checked first. When writing, a refusal here comes before the rename and
    // leaves the earlier rerun file in place.
    if (nmark < 0 || nmark > rs::kHistMarkers) {
      refuse(std::to_string(nmark) + " marker planes with marker statistics; at most 5 have histograms", unit, name);
    }
    for (int m = 1; m <= nmark; ++m)
      statement<Io, Xfer>(unit, "(5E15.8,5X)", [&](auto& x) {
        for (int c = 1; c <= 5; ++c) x(st.markp.markp(m, c));
      });
    statement<Io, Xfer>(unit, "(4I20)", [&](auto& x) {
      for (int m = 1; m <= nmark; ++m)
        for (int ie = 1; ie <= rs::kEnergyBins; ++ie)
          for (int ia = 1; ia <= rs::kAngleBins; ++ia) {
            x(st.storm1.storm1(m, ie, ia, 1));
            x(st.storm1.storm1(m, ie, ia, 2));
            x(st.stormc.stormc(m, ie, ia, 1));
            x(st.stormc.stormc(m, ie, ia, 2));
          }
    });
  }
  statement<Io, Xfer>(unit, "(2E15.8,50X)", [&](auto& x) {
    for (int i = 1; i <= 400; ++i) {
      x(st.storc1.storc1(i));
      x(st.storc1.storc1(400 + i));
    }
  });
}

// The new state of a run, complete in its temporary file, until the run puts
// it in place or fails.
struct Pending {
  bool waiting = false;
  std::string name, temporary;
};
Pending& pending() {
  static Pending p;
  return p;
}

}  // namespace

void wri971(std::int32_t& iwri, std::int32_t& iunit, rec::Text<14>& fname, std::int32_t& nhdone) {
  if (iwri == 0) return;
  rs::RunState& st = rs::state();
  const std::string name(fname.trimmed());
  const std::string tmp = name + vsk::kRerunTemporary;
  rec::open(iunit, tmp, rec::Status::Unknown);
  try {
    using W = rec::Writer;
    statement<W, Put>(iunit, "(A28)", [&](auto& x) { x(st.version.vers); });
    auto& g = st.raset1;
    statement<W, Put>(iunit, "(E80.73)", [&](auto& x) {
      for (int i = 1; i <= 97; ++i) x(g.u(i));
    });
    statement<W, Put>(iunit, "(E80.73)", [&](auto& x) {
      x(g.c);
      x(g.cd);
      x(g.cm);
    });
    statement<W, Put>(iunit, "(I80)", [&](auto& x) {
      x(g.i97);
      x(g.j97);
    });
    statement<W, Put>(iunit, "(I20,60X)", [&](auto& x) { x(nhdone); });
    records_after_count<W, Put>(iunit, name);
    rec::close(iunit);
  } catch (...) {
    // A state written in part is no state: its file goes (the earlier rerun
    // file was not touched), and the error ends the run.
    try {
      rec::close(iunit);
    } catch (...) {
    }
    ::unlink(tmp.c_str());
    throw;
  }
  pending() = {true, name, tmp};
}

void put_rerun_in_place() {
  // Every other file of the run is written and closed before the new state
  // replaces the old: a failure there leaves the earlier state whole.
  rec::close_all();
  Pending& p = pending();
  if (!p.waiting) return;
  p.waiting = false;
  if (std::rename(p.temporary.c_str(), p.name.c_str()) != 0)
    rec::fail("rerun file " + p.name + " not replaced: the new state stays in " + p.temporary);
}

void discard_rerun() noexcept {
  Pending& p = pending();
  if (!p.waiting) return;
  p.waiting = false;
  ::unlink(p.temporary.c_str());
}

void read_rerun_file(std::int32_t& irea, std::int32_t& iunit, rec::Text<14>& fname, std::int32_t& nhdone) {
  if (irea == 0) return;
  rs::RunState& st = rs::state();
  const std::string name(fname.trimmed());
  rec::open(iunit, name, rec::Status::Old);
  using R = rec::Reader;
  rec::Text<28> vers1;
  statement<R, Get>(iunit, "(A28)", [&](auto& x) { x(vers1); });
  if (!(vers1 == st.version.vers)) {
    // Another program's state, or a file cut inside its first line: the
    // console line, then the run ends before any file of it is opened.
    rec::write(rec::kStdout, "(5X,'!!incompatible Velmora-SKAD version: no rerun!!')");
    rec::close(iunit);
    refuse("incompatible rerun file: its version line is not \"" + std::string(st.version.vers.trimmed()) + "\"",
           iunit, name);
  }
  // The generator state must be one the generator can produce: a damaged
  // one would make the continued run draw numbers outside [0, 1) or loop.
  auto& g = st.raset1;
  statement<R, Get>(iunit, "(E80.73)", [&](auto& x) {
    for (int i = 1; i <= 97; ++i) x(g.u(i));
  });
  for (int i = 1; i <= 97; ++i)
    if (!generator_value(g.u(i)))
      refuse("generator state with u(" + std::to_string(i) + ") = " + num(g.u(i)) +
                 ", not a whole multiple of 2^-24 in [0, 1)", iunit, name);
  statement<R, Get>(iunit, "(E80.73)", [&](auto& x) {
    x(g.c);
    x(g.cd);
    x(g.cm);
  });
  if (!generator_value(g.c))
    refuse("generator state with c = " + num(g.c) + ", not a whole multiple of 2^-24 in [0, 1)", iunit, name);
  if (g.cd != 7654321.0 / 16777216.0)
    refuse("generator state with cd = " + num(g.cd) + ", not the generator's 7654321/16777216", iunit, name);
  if (g.cm != 16777213.0 / 16777216.0)
    refuse("generator state with cm = " + num(g.cm) + ", not the generator's 16777213/16777216", iunit, name);
  statement<R, Get>(iunit, "(I80)", [&](auto& x) {
    x(g.i97);
    x(g.j97);
  });
  // The lag indices address the table u(1..97) and step back together, 64
  // apart; the carry stays below its modulus.
  if (g.i97 < 1 || g.i97 > 97 || g.j97 < 1 || g.j97 > 97) {
    refuse("generator state with i97 = " + std::to_string(g.i97) + ", j97 = " + std::to_string(g.j97) +
               " outside 1..97", iunit, name);
  }
  if ((g.i97 - g.j97 + 97) % 97 != 64)
    refuse("generator state with i97 = " + std::to_string(g.i97) + ", j97 = " + std::to_string(g.j97) +
               ", not 64 apart (modulo 97) as the generator keeps them", iunit, name);
  if (!(g.c < g.cm))
    refuse("generator state with c = " + num(g.c) + ", not below cm = 16777213/16777216", iunit, name);
  statement<R, Get>(iunit, "(I20,60X)", [&](auto& x) { x(nhdone); });
  // The histories of this run are counted on from nhdone: with damage
  // accumulation ndose x nhh more, without it up to nh in all.
  if (nhdone < 0) refuse("history count " + std::to_string(nhdone) + " below 0", iunit, name);
  if (st.latt.idef != 1) {
    const double more = std::max(0.0, double(st.dose.ndose) * st.dose.nhh);
    if (double(nhdone) + more > rs::lim::kMaxHistories)
      refuse("history count " + std::to_string(nhdone) + " and the ndose x nhh = " + std::to_string(st.dose.ndose) +
                 " x " + std::to_string(st.dose.nhh) + " histories of this run exceed the " +
                 std::to_string(rs::lim::kMaxHistories) + " a run can count", iunit, name);
  } else if (nhdone > rs::lim::kMaxHistories) {
    refuse("history count " + std::to_string(nhdone) + " leaves no room for the histories of this run (at most " +
               std::to_string(rs::lim::kMaxHistories) + " can be counted)", iunit, name);
  }
  // nh counts every history of the run, those of the rerun file included: a
  // run asked for no more than the file holds would follow one history and
  // replace the earlier state with it.
  if (st.latt.idef == 1 && nhdone >= st.initc.nh)
    rec::fail("run input record 11: nh = " + std::to_string(st.initc.nh) + " is not above the " +
              std::to_string(nhdone) + " histories of the rerun file " + name +
              ": nh counts every history of the run, those of the rerun file included");
  records_after_count<R, Get>(iunit, name);
  rec::close(iunit);
}

void rea971(std::int32_t& irea, std::int32_t& iunit, rec::Text<14>& fname, std::int32_t& nhdone) {
  if (irea == 0) return;
  const bool dechanneling = rs::state().iz.iz > 9;  // the run's own mode number decides the records read
  read_rerun_file(irea, iunit, fname, nhdone);
  check_rerun_state(iunit, std::string(fname.trimmed()), nhdone, dechanneling);
}

}  // namespace tr
