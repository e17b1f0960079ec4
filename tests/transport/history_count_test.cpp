// How many histories a run follows. A run ends after the trajectory of the
// last species of the ion with which the number of histories done (the
// integer part of the weighted history counter) reaches nh.
//
// A damage run (B10D: model 3 with its weight ramp, isplw 1) starts its first
// ndose - 1 primaries with weight 1/2, and once a substrate interval is
// amorphised every primary with twice its weight: such an ion counts two
// histories, so the run may pass ndose x nhh by one, and its progress line
// shows more than 100 %. Molecular ions count the shares of their species,
// nat(k)/natom each, which as reals need not add up to one whole ion (2/3 +
// 1/3 after an ion of weight 1 may fall short of 2): the histories done are
// counted exactly, so that a run follows nh ions and no more.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/child.h"
#include "../support/scratch.h"
#include "../support/textfiles.h"
#include "records/records.h"
#include "support.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/tables.h"

namespace {

using vsktest::joined;
using vsktest::report_histories;
using vsktest::split_lines;

// A progress line (10X,I5,15X,I10).
std::string progress_line(int percent, int histories) {
  return std::string(10, ' ') + rec::format_i(percent, 5) + std::string(15, ' ') + rec::format_i(histories, 10);
}

std::string last_progress_line(const std::string& console) {
  std::string last;
  for (const auto& l : split_lines(console))
    if (l.size() == 40 && l.substr(15, 15) == std::string(15, ' ') && l[39] != ' ') last = l;
  return last;
}

struct DamageCase {
  int ndose, nhh;
  const char* model;  // record 9
  int histories;      // followed
  int percent;        // the last progress line's
};

TEST(HistoryCounts, DamageRunsCountADoubledWeightTwice) {
  const std::string src = std::string(VSK_SOURCE_DIR) + "/tests/reports/fixtures/B10D";
  const std::string control = vsktest::slurp(src + ".IN");
  const char* model3 = "    3 0.100E+01 0.300E+00";
  const char* model5 = "    5 0.100E+01 0.300E+00";  // no weight ramp, no doubled weights
  const DamageCase cases[] = {
      {3, 1, model3, 3, 100},    {5, 1, model3, 6, 120},   {7, 1, model3, 8, 114},   {10, 1, model3, 11, 110},
      {20, 1, model3, 21, 105},  {50, 1, model3, 51, 102}, {100, 1, model3, 100, 100}, {5, 2, model3, 10, 100},
      {3, 3, model3, 9, 100},    {10, 2, model3, 21, 105}, {1, 7, model3, 7, 100},   {5, 1, model5, 5, 100},
      {10, 1, model5, 10, 100},
  };
  for (const DamageCase& c : cases) {
    vsktest::ScratchDir dir;
    std::vector<std::string> dat = split_lines(vsktest::slurp(src + ".DAT"));
    dat[7] = " 0.100E+16" + rec::format_i(c.ndose, 10) + rec::format_i(c.nhh, 5) + "    2    0";
    dat[8] = c.model;
    vsktest::spit("B10D.DAT", joined(dat));
    const auto r = vsktest::run_program(VSK981_PROGRAM, control);
    const std::string name = std::to_string(c.ndose) + " x " + std::to_string(c.nhh) + ", " + c.model;
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(last_progress_line(r.out), progress_line(c.percent, c.histories)) << name;
    EXPECT_EQ(report_histories(vsktest::slurp("B10D.OUT")), c.histories) << name;
  }

  // A run continued from the 6 histories of ndose 5 follows 5 more, and its
  // last ion of doubled weight takes it to 12: 6 of 5, 120 %.
  vsktest::ScratchDir dir;
  std::vector<std::string> dat = split_lines(vsktest::slurp(src + ".DAT"));
  dat[7] = " 0.100E+16         5    1    2    0";
  vsktest::spit("B10D.DAT", joined(dat));
  ASSERT_EQ(vsktest::run_program(VSK981_PROGRAM, control).status, 0);
  ASSERT_EQ(report_histories(vsktest::slurp("B10D.OUT")), 6);
  dat[2] = "   14B10D.ST           1    1   10";
  vsktest::spit("B10D.DAT", joined(dat));
  const auto r = vsktest::run_program(VSK981_PROGRAM, control);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(last_progress_line(r.out), progress_line(120, 12));
  EXPECT_EQ(report_histories(vsktest::slurp("B10D.OUT")), 12);

  // The nh of record 11 is not the count of a damage run: 0 there is no refusal.
  dat[2] = "   14B10D.ST           1    0   10";
  dat[10] = " 147483647         0";
  vsktest::spit("B10D.DAT", joined(dat));
  const auto z = vsktest::run_program(VSK981_PROGRAM, control);
  ASSERT_EQ(z.status, 0) << z.err;
  EXPECT_EQ(report_histories(vsktest::slurp("B10D.OUT")), 6);
}

// B10S (10 keV into silicon, no layers) with an ion of the given species,
// read by the run input reader and with its stopping table built; then the
// histories run.
struct Species {
  int nat;
  const char* z1, *m1;  // E10.3 fields
};

void run_molecule(const std::vector<Species>& ion, int nh) {
  rs::reset();
  tr::reset_tables();
  tr::reset_loop();
  const std::vector<std::string> b10s = split_lines(vsktest::slurp(std::string(VSK_SOURCE_DIR) + "/tests/fixtures/B10S.DAT"));
  std::vector<std::string> dat(b10s.begin(), b10s.begin() + 3);
  dat.push_back(rec::format_i(static_cast<long>(ion.size()), 5) + " 0.1000000000E+05 0.0000000000E+00");
  for (const Species& s : ion) dat.push_back(rec::format_i(s.nat, 5) + s.z1 + s.m1);
  for (std::size_t k = 1; k <= ion.size(); ++k) {
    std::string r6 = "B10S.1D" + std::to_string(k);  // record 6: a profile file of its own
    r6.resize(42, ' ');
    dat.push_back(r6);
    dat.push_back(b10s[6]);  // record 7
  }
  dat.insert(dat.end(), b10s.begin() + 7, b10s.end());
  dat[dat.size() - (b10s.size() - 10)] = " 147483647" + rec::format_i(nh, 10);  // record 11
  const std::string name = vsktest::own_name("M", ".DAT");
  vsktest::spit(name, joined(dat));
  rs::RunState& st = rs::state();
  st.inout.iuinp = 7;
  st.inout.finp.assign(name);
  vsktest::captured([] {
    vsk::in981();
    vsk::sec971();
  });
  std::remove(name.c_str());
  st.wrirea.iwri = 0;
  st.split.nsplmx = 0;  // whole ions of weight 1
  vsktest::captured([] { tr::pro981(); });
}

TEST(HistoryCounts, MoleculesFollowExactlyNhIons) {
  const Species b{1, " 0.500E+01", " 0.110E+02"}, b2{2, " 0.500E+01", " 0.110E+02"};
  const Species f{1, " 0.900E+01", " 0.190E+02"}, f2{2, " 0.900E+01", " 0.190E+02"}, f3{3, " 0.900E+01", " 0.190E+02"};
  const Species p{1, " 0.150E+02", " 0.310E+02"};
  struct Case {
    const char* name;
    std::vector<Species> ion;
    int nh;
  };
  // The shares of these ions, added as reals from 0, fall short of a whole
  // ion after 2 ions (2/3 + 1/3; 1/3 three times) and after 1 ion (2/7 +
  // 3/7 + 2/7): the run followed one ion more.
  const Case cases[] = {
      {"BF2", {b, f2}, 5}, {"B2F", {b2, f}, 2}, {"B2F", {b2, f}, 7}, {"BFP", {b, f, p}, 2},
      {"BFP", {b, f, p}, 5}, {"B2F3P2", {b2, f3, {2, " 0.150E+02", " 0.310E+02"}}, 1},
      {"B2F3P2", {b2, f3, {2, " 0.150E+02", " 0.310E+02"}}, 3},
  };
  for (const Case& c : cases) {
    run_molecule(c.ion, c.nh);
    const tr::Loop& lp = tr::loop();
    EXPECT_EQ(lp.nhdone, c.nh) << c.name << " " << c.nh;
    EXPECT_EQ(rs::state().initc.nh, c.nh) << c.name;
    EXPECT_NEAR(lp.hist, c.nh, 1e-9) << c.name << " " << c.nh << ": ions followed";
  }
}

}  // namespace
