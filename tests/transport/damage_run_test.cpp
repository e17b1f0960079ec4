// Whole damage-accumulation runs on the boron fixtures (10 keV boron into
// (100) silicon, 7 degrees off axis and along <100>): every run completes,
// every history ends exactly once, the same input gives the same results,
// the fluence steps once per primary, the averaged profile and the
// replaced vacancy and recoil columns follow from the final damage
// probabilities; the damage build-up dechannels the ions that channel in a
// perfect crystal; a predamage file read by the run input reader changes the
// start of a run; a continued damage run takes the earlier profile into its
// average.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "records/records.h"
#include "support.h"
#include "tests/support/child.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/sec971.h"
#include "vsk981/transport/damage.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/rerun.h"
#include "vsk981/transport/split.h"
#include "vsk981/transport/start.h"
#include "vsk981/transport/step.h"
#include "vsk981/transport/tables.h"

namespace {

const std::string kFixtures = std::string(VSK_SOURCE_DIR) + "/tests/fixtures/";

using Edits = std::vector<std::pair<int, std::string>>;  // (line = record, new text) of B10S-like files

// Records 8 (dose, ndose, nhh, idef, idispl) and 9 (ipvacl, pvacl, pvacl1)
// as the input dialog writes them for a damage run of nh histories.
Edits damage_records(int model, const char* dose, int nh, const char* pvacl = " 0.100E+01",
                     const char* pvacl1 = " 0.300E+00", int seed = 147483647) {
  return {{8, std::string(dose) + rec::format_i(nh, 10) + "    1    2    0"},
          {9, rec::format_i(model, 5) + pvacl + pvacl1},
          {11, rec::format_i(seed, 10) + rec::format_i(nh, 10)}};
}

// The same fixture without damage accumulation, for nh histories.
Edits plain_records(int nh, int seed = 147483647) {
  return {{8, " 0.000E+00" + rec::format_i(nh, 10) + "    0    0    0"},
          {11, rec::format_i(seed, 10) + rec::format_i(nh, 10)}};
}

// Reads fixture <stem>.DAT with the edited lines through the run input
// reader and builds the stopping table; no rerun file unless a test asks.
void prepare(const std::string& stem, const Edits& edits) {
  rs::reset();
  tr::reset_tables();
  tr::reset_loop();
  std::vector<std::string> lines;
  {
    const std::string text = vsktest::slurp(kFixtures + stem + ".DAT");
    std::size_t a = 0;
    while (a < text.size()) {
      const std::size_t b = text.find('\n', a);
      lines.push_back(text.substr(a, b - a));
      a = b + 1;
    }
  }
  for (const auto& [n, t] : edits) lines.at(static_cast<std::size_t>(n - 1)) = t;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  const std::string copy = vsktest::own_name("D", ".DAT");
  vsktest::spit(copy, out);
  rs::RunState& st = rs::state();
  st.inout.iuinp = 7;
  st.inout.finp.assign(copy);
  vsktest::captured([] {
    vsk::in981();
    vsk::sec971();
  });
  std::remove(copy.c_str());
  st.wrirea.iwri = 0;
  st.wrirea.fnrr.assign(vsktest::own_name("D", ".ST"));
}

// The histories, and the new rerun state put in place as the program's last step does.
std::string run() {
  return vsktest::captured([] {
    tr::pro981();
    tr::put_rerun_in_place();
  });
}

// Weight of the split copies left pending at the end (not followed).
double pending_weight() {
  const tr::Loop& lp = tr::loop();
  double w = 0.0;
  for (int b = lp.level; b >= 1; --b) {
    const bool pending = (b == lp.level) ? lp.NNSPLD(b) == 1 : lp.NNSPLD(b) == 0;
    if (pending) w += rs::state().initc.nat(lp.ai) * lp.stack(b).WGHT;
  }
  return w;
}

struct Profile {
  double stopped = 0.0;  // atoms
  double mean = 0.0;     // mean stopping depth (A)
  double deep = 0.0;     // share of the stopped atoms beyond 1000 A
};

Profile profile() {
  const rs::RunState& st = rs::state();
  Profile p;
  double sx = 0.0, deep = 0.0;
  for (int i = 1; i <= 400; ++i) {
    const double w = st.storc.storc(i, 7);
    p.stopped += w;
    sx += w * (i - 0.5) * st.cwidth.cw;
    if ((i - 1) * st.cwidth.cw >= 1000.0) deep += w;
  }
  p.mean = sx / p.stopped;
  p.deep = deep / p.stopped;
  return p;
}

// What a completed damage run leaves, whatever the model.
void expect_damage_run_state(const std::string& out, int nh) {
  const rs::RunState& st = rs::state();
  const tr::Loop& lp = tr::loop();
  const tr::Tables& tb = tr::tables();
  EXPECT_NE(out.find("          end pro981\n"), std::string::npos) << out;
  EXPECT_GE(lp.nhdone, nh);
  EXPECT_EQ(st.initc.nh, lp.nhdone);
  EXPECT_EQ(st.latt.idef, 2);
  // Every history ends exactly once: stopped, backscattered, transmitted or
  // pending at the end, in weighted atoms.
  double ended = profile().stopped + st.runsum.ftrans + pending_weight();
  for (int k = 1; k <= st.initc.nspec; ++k) ended += st.runsum.floatib(k);
  EXPECT_NEAR(ended, lp.hist, 1e-9);
  // One fluence step per primary, none for the split copies: the fluence
  // follows the weighted history counter.
  EXPECT_NEAR(lp.fluence, lp.ddose * lp.hist, 1e-12 * lp.fluence);
  EXPECT_EQ(lp.ddose, 1e-16 * st.dose.dose / st.dose.ndose);
  // The last profile update (end of the run) from the last probabilities,
  // and the columns replaced from it.
  for (int i = 1; i <= 400; ++i) {
    ASSERT_EQ(tb.PINT(i), tb.PVAC(i)) << i;
    const double n = tr::damage_density(i);
    ASSERT_EQ(st.storc1.storc1(i), tb.PVAC(i) * n * lp.nhdone / lp.nhdone) << i;
    ASSERT_EQ(st.storc.storc(i, 1), st.storc1.storc1(i) / lp.fluence * st.cwidth.cw * st.initc.nh) << i;
    ASSERT_EQ(st.storc.storc(i, 6), st.storc.storc(i, 1)) << i;
  }
}

struct ModelCase {
  int model;
  const char* name;
};

// As a failure names the case: "damage model 3".
void PrintTo(const ModelCase& c, std::ostream* os) { *os << "damage model " << c.model; }

class DamageRuns : public ::testing::TestWithParam<ModelCase> {};

// 100 histories of 1e15 cm^-2 with cacc 1 and ccrit 0.3.
TEST_P(DamageRuns, CompleteBalanceAndRepeat) {
  const int model = GetParam().model;
  prepare("B10S", damage_records(model, " 0.100E+16", 100));
  const std::string out = run();
  expect_damage_run_state(out, 100);
  const rs::RunState& st = rs::state();
  const tr::Tables& tb = tr::tables();
  int amorphous = 0;
  double most = 0.0;
  for (int i = 1; i <= 400; ++i) {
    amorphous += tb.PVAC(i) >= 1.0 ? 1 : 0;
    most = std::max(most, tb.PVAC(i));
  }
  std::printf("model %d: %d intervals amorphous, largest PVAC %.3f, mean depth %.1f A\n", model, amorphous, most,
              profile().mean);
  if (model == 3) {
    // Near the end the vacancies of 1e15 boron ions exceed 0.3 of the sites
    // over much of the range: amorphous intervals, the doubling rule's flag.
    EXPECT_GT(amorphous, 10);
    EXPECT_TRUE(tr::loop().amorphised);
  } else {
    // Model 5 saturates at ccrit.
    EXPECT_EQ(amorphous, 0);
    EXPECT_NEAR(most, 0.3, 1e-15);
  }

  const rs::RunState first = st;
  prepare("B10S", damage_records(model, " 0.100E+16", 100));
  run();
  EXPECT_TRUE(rs::state() == first);
  EXPECT_EQ(rs::state().storc, first.storc);
  EXPECT_EQ(rs::state().storc1, first.storc1);
  EXPECT_EQ(rs::state().raset1, first.raset1);
}

INSTANTIATE_TEST_SUITE_P(Models, DamageRuns, ::testing::Values(ModelCase{3, "Model3"}, ModelCase{5, "Model5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Along <100> most ions channel deep into a perfect crystal. With damage
// accumulation the later ions meet vacant sites and occupied interstitials
// (model 3, amorphous where the damage passes ccrit) or amorphous steps with
// the damage probability (model 5), dechannel and stop shallower. Runs of
// 100 ions vary from seed to seed (model 3: mean depth by about 10 %, the
// share beyond 1000 A by about 25 %), so each figure is the mean of five runs
// with their own seeds; over ten seeds model 3 gives 0.80 of the perfect
// crystal's mean depth and 0.58 of its share beyond 1000 A.
TEST(DamageRuns, DamageDechannels) {
  const int seeds[] = {147483647, 148483650, 149483653, 150483656, 151483659};
  auto mean_of_runs = [&](auto records) {
    Profile m;
    for (int seed : seeds) {
      prepare("B10C", records(seed));
      run();
      const Profile p = profile();
      m.mean += p.mean / 5.0;
      m.deep += p.deep / 5.0;
    }
    return m;
  };
  const Profile perfect = mean_of_runs([](int seed) { return plain_records(100, seed); });
  for (int model : {3, 5}) {
    const Profile damaged = mean_of_runs(
        [model](int seed) { return damage_records(model, " 0.100E+16", 100, " 0.100E+01", " 0.300E+00", seed); });
    std::printf("<100>: mean depth %.1f A, %.3f beyond 1000 A; with model %d: %.1f A, %.3f\n", perfect.mean,
                perfect.deep, model, damaged.mean, damaged.deep);
    EXPECT_LT(damaged.mean, 0.9 * perfect.mean) << model;
    EXPECT_LT(damaged.deep, 0.8 * perfect.deep) << model;
  }
}

// The mode choice of the step: below the layers, model 3 takes an amorphous
// step in an interval of PVAC 1 and a crystal step at 0.999.
TEST(DamageRuns, StepInAnAmorphisedInterval) {
  for (double p : {1.0, 0.999}) {
    prepare("B10S", damage_records(3, " 0.100E+16", 10));
    tr::setup_constants();
    tr::Loop& lp = tr::loop();
    tr::tables().minweight = 1.0;
    lp.ai = 1;
    for (int i = 1; i <= 400; ++i) tr::tables().PVAC(i) = p;
    tr::IonState& ion = lp.ion;
    tr::draw_free_path(ion, 1);
    tr::begin_primary(ion);
    tr::start_trajectory(ion, 1);
    ion.ISL = 1 - static_cast<int>(p);  // the other mode before
    vsktest::captured([&] { tr::step(ion); });
    EXPECT_EQ(ion.ISL, p >= 1.0 ? 1 : 0) << p;
  }
}

// A predamage file (two lines per depth interval, as the profile converter
// writes it) of probability 0.5 down to 200 Angstrom: with model 6 and ccrit
// 0.3 those intervals are amorphous from the third ion on, whatever the dose
// of the run does (1e13 cm^-2 adds little), and the channeled ions are
// stopped or dechanneled there.
TEST(DamageRuns, PredamageChangesTheStartOfARun) {
  const std::string pred = vsktest::own_name("P", ".PRF");
  std::string text;
  for (int i = 1; i <= 40; ++i) {
    text += rec::format_e(0.5 * (i - 1), 11, 4) + " " + rec::format_e(0.5, 11, 4) + "\n";
    text += rec::format_e(0.5 * i, 11, 4) + " " + rec::format_e(0.5, 11, 4) + "\n";
  }
  vsktest::spit(pred, text);
  Edits edits = damage_records(6, " 0.100E+14", 100);
  prepare("B10C", edits);
  run();
  const Profile clean = profile();
  const double clean_max = [] {
    double m = 0.0;
    for (int i = 1; i <= 400; ++i) m = std::max(m, tr::tables().PVAC(i));
    return m;
  }();

  std::string r35 = "    0" + std::string(12, ' ') + "    1" + pred;
  r35.resize(36, ' ');
  edits.push_back({40, r35});
  prepare("B10C", edits);
  const rs::RunState& st = rs::state();
  for (int i = 1; i <= 40; ++i) ASSERT_EQ(st.pvac0.pvac0(i), 0.5) << i;
  EXPECT_EQ(st.pvac0.pvac0(41), 0.0);
  run();
  const Profile predamaged = profile();
  std::printf("1e13 cm^-2 along <100>: mean depth %.1f A (largest PVAC %.4f); with predamage %.1f A\n", clean.mean,
              clean_max, predamaged.mean);
  EXPECT_LT(clean_max, 0.3);  // the run's own damage stays below ccrit
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(tr::tables().PVAC(i), 1.0) << i;
  for (int i = 41; i <= 400; ++i) EXPECT_LT(tr::tables().PVAC(i), 0.3) << i;
  EXPECT_TRUE(tr::loop().amorphised);
  EXPECT_LT(predamaged.mean, 0.8 * clean.mean);
  EXPECT_LT(predamaged.deep, 0.8 * clean.deep);
  std::remove(pred.c_str());
}

// Incident points with damage accumulation: the run input reader reads nh
// points (record 11), while the damage run follows ndose*nhh histories. With
// 2 points read and ndose = 3 the third ion starts at point 1 again (the
// index beyond the points read goes round them), not at a table entry that
// the file never filled.
TEST(DamageRuns, IncidentPointsGoRoundThePointsRead) {
  const std::string pts = vsktest::own_name("I", ".PTS");
  vsktest::spit(pts, "0.25 0.5\n0.75 0.125\n");
  Edits edits = {{8, " 0.100E+16" + rec::format_i(3, 10) + "    1    2    0"},
                 {9, "    2 0.100E+01 0.300E+00"},
                 {11, " 147483647" + rec::format_i(2, 10)}};
  std::string r35 = "    1" + pts;
  r35.resize(17, ' ');
  r35 += "    0";
  r35.resize(36, ' ');
  edits.push_back({40, r35});
  prepare("B10S", edits);
  const rs::RunState& st = rs::state();
  const double alat = st.latt.alat;
  ASSERT_EQ(st.inip.yinip(2), 0.75 * alat);
  ASSERT_EQ(st.inip.yinip(3), 0.0);  // not in the file
  run();
  const tr::Loop& lp = tr::loop();
  EXPECT_EQ(lp.npts, 2);
  ASSERT_EQ(lp.nhdone, 3);
  // The last ion (history 3) started at point 1.
  EXPECT_EQ(lp.ys, 0.25 * alat);
  EXPECT_EQ(lp.zs, 0.5 * alat);
  std::remove(pts.c_str());
}

// A damage run of 50 histories saved and continued by 50 more: the
// continued run takes the earlier profile from the rerun file as its start
// (IVACC0, IRECC0) and averages its own with it by histories, counts its
// fluence from zero, and saves the counted vacancies, not the replaced ones.
TEST(DamageRuns, ContinuedRunAveragesWithTheEarlierProfile) {
  const Edits edits = damage_records(3, " 0.100E+16", 50);
  prepare("B10S", edits);
  rs::state().wrirea.iwri = 1;
  run();
  const rs::Storc1 first = rs::state().storc1;
  const int first_done = tr::loop().nhdone;
  const std::string name(rs::state().wrirea.fnrr.trimmed());

  prepare("B10S", edits);
  rs::RunState& st = rs::state();
  st.wrirea.iwri = 1;
  st.wrirea.irea = 1;
  st.wrirea.fnrr.assign(name);
  run();
  const tr::Loop& lp = tr::loop();
  const tr::Tables& tb = tr::tables();
  const int old1 = st.old.old(1);  // the histories of the first run (its last ion may count double)
  EXPECT_EQ(old1, first_done);
  EXPECT_GE(lp.nhdone, old1 + 50);
  EXPECT_EQ(st.initc.nh, lp.nhdone);
  EXPECT_NEAR(lp.fluence, lp.ddose * (lp.hist - old1), 1e-12 * lp.fluence);
  const int done = lp.nhdone;
  for (int i = 1; i <= 400; ++i) {
    // The start profile is the earlier one, to the 8 digits of the file.
    ASSERT_NEAR(lp.IVACC0(i), first.storc1(i), 5e-8 * first.storc1(i)) << i;
    ASSERT_NEAR(lp.IRECC0(i), first.storc1(400 + i), 5e-8 * first.storc1(400 + i)) << i;
    const double own = tb.PVAC(i) * tr::damage_density(i);
    ASSERT_EQ(st.storc1.storc1(i), (own * double(done - old1) + lp.IVACC0(i) * old1) / done) << i;
    ASSERT_EQ(st.storc.storc(i, 1), st.storc1.storc1(i) / lp.fluence * st.cwidth.cw * st.initc.nh) << i;
  }
  // The file holds the counted vacancies: the earlier run's and more.
  const rs::RunState after = st;
  const rs::Arr<double, 1, 400> ivac0 = lp.IVAC0;
  rs::reset();
  rs::state().iz.iz = after.iz.iz;
  rs::state().initc = after.initc;  // the run's ion, against which the file's counts are read
  rs::state().latt.idef = after.latt.idef;
  std::int32_t irea = 1, unit = 14, nhdone = 0;
  rec::Text<14> fn;
  fn.assign(name);
  tr::rea971(irea, unit, fn, nhdone);
  EXPECT_EQ(nhdone, done);
  bool grew = false, differs = false;
  for (int i = 1; i <= 400; ++i) {
    const double counted = rs::state().storc.storc(i, 1);
    ASSERT_GE(counted, ivac0(i) * (1.0 - 1e-7)) << i;
    grew = grew || counted > ivac0(i) * (1.0 + 1e-7);
    differs = differs || std::fabs(counted - after.storc.storc(i, 1)) > 1e-6 * std::fabs(counted);
  }
  EXPECT_TRUE(grew);
  EXPECT_TRUE(differs);
  std::remove(name.c_str());
}

}  // namespace
