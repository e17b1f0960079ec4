// Damage accumulation: the damage probabilities of the models on a small
// constructed vacancy profile against hand-computed values, the fluence and
// the number of histories of a damage run, the averaged damage profile and
// the points where it is updated, the site classes of the models above 3,
// the amorphous-mode choice in damaged intervals, and the end-of-run
// replacement of the vacancy and recoil columns.
#include <gtest/gtest.h>

#include <string>

#include "records/records.h"
#include "support.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/damage.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/split.h"
#include "vsk981/transport/start.h"
#include "vsk981/transport/tables.h"

namespace {

// Boron into silicon with the model `model` on: both site classes, depth
// intervals of 10 Angstrom, and a substrate density set to 0.05 atoms/A^3 so
// that the hand values are round: with d = 4 histories done and a fluence
// of 0.02 ions/A^2 a vacancy count v gives the probability
// v/(10*4) * 0.02/0.05 = v/100.
class Damage : public ::testing::Test {
 protected:
  void SetUp() override { start(3); }
  void start(int model) {
    vsktest::silicon_boron();
    rs::RunState& st = rs::state();
    st.pvacl.ipvacl = model;
    st.latt.idef = 2;
    st.dose.dose = 1e15;
    st.dose.ndose = 100;
    st.dose.nhh = 1;
    tr::setup_constants();
    st.targc.arho = 0.05;
    tr::loop().fluence = 0.02;
    tr::loop().ddose = 1e-3;
  }
  // Vacancies counted so far in interval i, with `earlier` of them from the
  // runs before this one (IVAC0).
  static void vacancies(int i, double v, double earlier = 0.0) {
    rs::state().storc.storc(i, 1) = v + earlier;
    tr::loop().IVAC0(i) = earlier;
  }
};

// Hand values of the model formulas (raw: the probability computed from the
// vacancies; the values of the edge cases named for the models).
TEST(DamageModel, Formulas) {
  struct Case {
    int ipvacl;
    double raw, pvacl, pvacl1, pvac0, want;
  };
  const Case cases[] = {
      // 3 and 6: amorphous (1) once pvacl*raw + pvac0 is above pvacl1.
      {3, 0.49, 1.0, 0.5, 0.0, 0.49},
      {3, 0.51, 1.0, 0.5, 0.0, 1.0},
      {3, 0.6, 0.5, 0.5, 0.2, 0.5},    // 0.3 + 0.2 = 0.5, not above 0.5
      {3, 0.62, 0.5, 0.5, 0.2, 1.0},   // 0.51
      {6, 0.49, 1.0, 0.5, 0.0, 0.49},
      {6, 0.51, 1.0, 0.5, 0.0, 1.0},
      {6, 0.1, 2.0, 0.9, 0.3, 0.5},    // 0.2 + 0.3
      // 2 and 5: min(1, min(pvacl1, pvacl*raw) + pvac0).
      {2, 0.6, 1.0, 0.4, 0.3, 0.7},
      {2, 0.2, 1.0, 0.4, 0.3, 0.5},
      {5, 0.6, 0.5, 0.4, 0.8, 1.0},    // min(0.4, 0.3) + 0.8 = 1.1, at most 1
      {5, 0.6, 0.5, 0.4, 0.0, 0.3},
      // Every other model: the raw value, above 1 too, without the predamage.
      {4, 1.7, 0.5, 0.4, 0.3, 1.7},
      {1, 0.25, 0.5, 0.4, 0.3, 0.25},
      {0, 0.25, 0.5, 0.4, 0.3, 0.25},
      {7, 3.0, 0.5, 0.4, 0.3, 3.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(tr::damage_model(c.ipvacl, c.raw, c.pvacl, c.pvacl1, c.pvac0), c.want, 1e-15)
        << "model " << c.ipvacl << " raw " << c.raw;
}

// The update on a constructed profile: only this run's vacancies count, per
// history of this run, times the fluence over the atomic density.
TEST_F(Damage, ProbabilitiesFromTheVacancies) {
  struct Case {
    int model;
    double pvacl, pvacl1, pvac0;
    double want[4];  // intervals 1..4 with 49, 51, 20 and 170 vacancies of this run
  };
  const Case cases[] = {
      {3, 1.0, 0.5, 0.0, {0.49, 1.0, 0.2, 1.0}},
      {2, 1.0, 0.4, 0.3, {0.7, 0.7, 0.5, 0.7}},
      {4, 1.0, 0.4, 0.3, {0.49, 0.51, 0.2, 1.7}},
  };
  for (const auto& c : cases) {
    start(c.model);
    rs::RunState& st = rs::state();
    st.pvacl.pvacl = c.pvacl;
    st.pvacl.pvacl1 = c.pvacl1;
    st.old.old(1) = 100;  // 100 histories before this run, 4 in it
    const double v[4] = {49.0, 51.0, 20.0, 170.0};
    for (int i = 1; i <= 4; ++i) {
      vacancies(i, v[i - 1], 30.0 * i);
      st.pvac0.pvac0(i) = c.pvac0;
    }
    tr::damage_update(1, 104.0, 1.0);
    const tr::Tables& tb = tr::tables();
    for (int i = 1; i <= 4; ++i) {
      EXPECT_NEAR(tb.PVAC(i), c.want[i - 1], 1e-12) << "model " << c.model << " interval " << i;
      EXPECT_EQ(tb.PINT(i), tb.PVAC(i));
    }
    EXPECT_EQ(tb.PVAC(5), 0.0);  // no vacancies, no predamage
    // The fluence step after the update: nat/natom * ddose * WGHT.
    EXPECT_NEAR(tr::loop().fluence, 0.02 + 1e-3, 1e-15);
    // Models 3 and 2 reach 1 in the substrate (1.7 of model 4 too): the doubling rule's flag.
    EXPECT_EQ(tr::loop().amorphised, c.model != 2) << c.model;
  }
}

// The predamage adds where the profile has no vacancies: model 2 with
// pvac0 = 0.3 gives 0.3 in an interval without vacancies of this run.
TEST_F(Damage, PredamageWhereNoVacancies) {
  start(2);
  rs::RunState& st = rs::state();
  st.pvacl.pvacl = 1.0;
  st.pvacl.pvacl1 = 0.4;
  st.pvac0.pvac0(7) = 0.3;
  tr::damage_update(1, 4.0, 1.0);
  EXPECT_NEAR(tr::tables().PVAC(7), 0.3, 1e-15);
  EXPECT_EQ(tr::tables().PVAC(8), 0.0);
  EXPECT_FALSE(tr::loop().amorphised);
}

// Until more than one whole ion of the run is done the probabilities are 0,
// predamage or not; the fluence still steps. With idef = 1 nothing happens.
TEST_F(Damage, NothingBeforeTheThirdIon) {
  rs::RunState& st = rs::state();
  st.pvacl.pvacl = 1.0;
  st.pvacl.pvacl1 = 0.5;
  tr::Tables& tb = tr::tables();
  for (int i = 1; i <= 400; ++i) {
    vacancies(i, 200.0);
    st.pvac0.pvac0(i) = 0.3;
    tb.PVAC(i) = tb.PINT(i) = 0.9;  // from an earlier update
  }
  st.old.old(1) = 10;
  tr::damage_update(1, 11.0, 0.5);  // d = 1
  for (int i = 1; i <= 400; ++i) ASSERT_TRUE(tb.PVAC(i) == 0.0 && tb.PINT(i) == 0.0) << i;
  EXPECT_NEAR(tr::loop().fluence, 0.02 + 0.5e-3, 1e-15);
  EXPECT_FALSE(tr::loop().amorphised);

  tr::damage_update(1, 11.5, 0.5);  // d = 1.5: computed (200/15 * 0.0205/0.05 above 0.5)
  EXPECT_EQ(tb.PVAC(1), 1.0);

  st.latt.idef = 1;
  tb.PVAC(1) = 0.25;
  const double f = tr::loop().fluence;
  tr::damage_update(1, 20.0, 1.0);
  EXPECT_EQ(tb.PVAC(1), 0.25);
  EXPECT_EQ(tr::loop().fluence, f);
}

// The fluence of a trajectory is its species' share of the ion times the
// start weight: fluorine (2 of 3 atoms) of weight 0.5 adds 1/3 of ddose.
TEST_F(Damage, FluenceStepOfAMolecule) {
  rs::RunState& st = rs::state();
  st.initc.nspec = 2;
  st.initc.nat(2) = 2;
  st.initc.z1(2) = 9.0;
  st.initc.m1(2) = 19.0;
  tr::setup_constants();
  st.targc.arho = 0.05;
  tr::damage_update(2, 0.5, 0.5);
  EXPECT_NEAR(tr::loop().fluence, 0.02 + 2.0 / 3.0 * 1e-3 * 0.5, 1e-15);
}

// Density at the upper edge of the interval: an interval whose edge lies in
// a layer takes that layer's density; the substrate flag is set only by
// intervals whose edge lies in the substrate.
TEST_F(Damage, LayerIntervalsTakeTheLayerDensity) {
  rs::RunState& st = rs::state();
  vsktest::add_silicon_layer(15.0);  // layer position 2 from 0 to 15 A
  st.layer.rhol(2) = 1.165;          // half the substrate's density
  tr::setup_constants();
  st.targc.arho = 0.05;
  const double nl = tr::tables().ARHOL(2);
  EXPECT_NEAR(nl, 0.6022 * 1.165 / 28.0, 1e-15);
  EXPECT_EQ(tr::damage_density(1), nl);    // edge at 10 A, in the layer
  EXPECT_EQ(tr::damage_density(2), 0.05);  // edge at 20 A, in the substrate
  EXPECT_EQ(tr::damage_density(400), 0.05);

  st.pvacl.pvacl = 1.0;
  st.pvacl.pvacl1 = 0.9;
  vacancies(1, 40.0);  // 40/40 * 0.02/nl = 0.798
  vacancies(2, 40.0);  // 40/40 * 0.02/0.05 = 0.4
  tr::damage_update(1, 4.0, 1.0);
  const double raw1 = 40.0 / 40.0 * 0.02 / nl;
  EXPECT_NEAR(raw1, 0.798, 1e-3);
  EXPECT_NEAR(tr::tables().PVAC(1), raw1, 1e-12);
  EXPECT_NEAR(tr::tables().PVAC(2), 0.4, 1e-12);
  EXPECT_FALSE(tr::loop().amorphised);

  // Amorphised in the layer only: no flag.
  vacancies(1, 60.0);
  tr::damage_update(1, 4.0, 1.0);
  EXPECT_EQ(tr::tables().PVAC(1), 1.0);
  EXPECT_FALSE(tr::loop().amorphised);
  vacancies(2, 100.0);
  tr::damage_update(1, 4.0, 1.0);
  EXPECT_EQ(tr::tables().PVAC(2), 1.0);
  EXPECT_TRUE(tr::loop().amorphised);
}

TEST_F(Damage, FluenceOfAnIonAndHistoriesOfTheRun) {
  rs::RunState& st = rs::state();
  st.dose.dose = 1e15;
  st.dose.ndose = 200;
  st.dose.nhh = 3;
  st.old.old(1) = 50;
  st.initc.nh = 7;
  tr::damage_setup();
  EXPECT_NEAR(tr::loop().ddose, 5e-4, 1e-19);  // 1e-16 * 1e15 / 200 ions/A^2
  EXPECT_EQ(st.initc.nh, 650);                 // 200 * 3 more after the 50 done

  st.latt.idef = 1;  // no damage accumulation
  st.initc.nh = 7;
  tr::damage_setup();
  EXPECT_EQ(tr::loop().ddose, 0.0);
  EXPECT_EQ(st.initc.nh, 7);
}

TEST_F(Damage, RunWithoutDoseIsRefused) {
  rs::RunState& st = rs::state();
  struct Case {
    double dose;
    int ndose;
    const char* msg;
  };
  const Case cases[] = {
      {0.0, 100, "run refused: damage accumulation (ipvacl = 3) needs a positive dose and ndose (dose = 0.000E+00, ndose = 100)"},
      {-1e14, 100, "run refused: damage accumulation (ipvacl = 3) needs a positive dose and ndose (dose = -0.100E+15, ndose = 100)"},
      {1e15, 0, "run refused: damage accumulation (ipvacl = 3) needs a positive dose and ndose (dose = 0.100E+16, ndose = 0)"},
  };
  for (const auto& c : cases) {
    st.dose.dose = c.dose;
    st.dose.ndose = c.ndose;
    try {
      tr::refuse_damage_input();
      ADD_FAILURE() << "no refusal for " << c.msg;
    } catch (const rec::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.msg);
    }
  }
  st.pvacl.ipvacl = -1;  // no damage accumulation: the dose is not used
  EXPECT_NO_THROW(tr::refuse_damage_input());
  st.pvacl.ipvacl = 0;
  st.dose.dose = 1e12;
  st.dose.ndose = 1;
  EXPECT_NO_THROW(tr::refuse_damage_input());
}

// The averaged profile: this run's probabilities times the density, weighed
// with the run-start profile by the histories of this run and of the runs
// before it.
TEST_F(Damage, AveragedProfile) {
  rs::RunState& st = rs::state();
  tr::Tables& tb = tr::tables();
  tr::Loop& lp = tr::loop();
  st.old.old(1) = 100;
  lp.nhdone = 300;
  tb.PVAC(1) = tb.PINT(1) = 0.4;
  tb.PVAC(2) = tb.PINT(2) = 1.0;
  lp.IVACC0(1) = 0.01;
  lp.IRECC0(1) = 0.03;
  lp.IVACC0(3) = 0.006;
  st.storc1.storc1(5) = 9.0;  // replaced: nothing of the old value stays
  tr::damage_profile();
  const auto& s1 = st.storc1.storc1;
  // (0.4 * 0.05 * 200 + 0.01 * 100)/300 = 5/300; (4 + 3)/300.
  EXPECT_NEAR(s1(1), 5.0 / 300.0, 1e-15);
  EXPECT_NEAR(s1(401), 7.0 / 300.0, 1e-15);
  EXPECT_NEAR(s1(2), 0.05 * 200.0 / 300.0, 1e-15);
  EXPECT_NEAR(s1(402), 0.05 * 200.0 / 300.0, 1e-15);
  EXPECT_NEAR(s1(3), 0.006 / 3.0, 1e-15);
  EXPECT_EQ(s1(5), 0.0);
  EXPECT_EQ(st.latt.idef, 2);

  // A new run (old(1) = 0): the probabilities times the density alone.
  st.old.old(1) = 0;
  tr::damage_profile();
  EXPECT_NEAR(s1(1), 0.02, 1e-15);
  EXPECT_EQ(s1(3), 0.0);

  // No whole history done yet: nothing to weigh, this run's profile stands.
  lp.nhdone = 0;
  tb.PVAC(1) = 0.2;
  tr::damage_profile();
  EXPECT_NEAR(s1(1), 0.01, 1e-15);
}

// The profile update runs while idef /= 1; the models above 3 first return
// to both site classes; without damage accumulation nothing happens.
TEST_F(Damage, ProfileUpdateAndSiteClasses) {
  rs::RunState& st = rs::state();
  tr::Loop& lp = tr::loop();
  lp.nhdone = 10;
  tr::tables().PVAC(1) = 0.4;
  struct Case {
    int model, idef_before;
    bool updated;
    int idef_after;
  };
  const Case cases[] = {
      {3, 2, true, 2}, {0, 2, true, 2}, {2, 1, false, 1}, {4, 1, true, 2}, {6, 1, true, 2}, {-1, 1, false, 1},
  };
  for (const auto& c : cases) {
    st.pvacl.ipvacl = c.model;
    st.latt.idef = c.idef_before;
    st.storc1.storc1(1) = -1.0;
    tr::damage_profile();
    EXPECT_EQ(st.storc1.storc1(1) != -1.0, c.updated) << "model " << c.model;
    EXPECT_EQ(st.latt.idef, c.idef_after) << "model " << c.model;
  }
}

// Site classes through a trajectory: models 4 to 6 search lattice sites only
// from the start of a trajectory (after its damage update) to its end, and
// meet the damage through amorphous steps; the others keep the idef they
// have. A model above 6 takes the damage probability as computed, like
// models 0 and 1, and meets it as vacant sites and occupied interstitials.
TEST_F(Damage, SiteClassesOfATrajectory) {
  rs::RunState& st = rs::state();
  tr::IonState ion{};
  for (int model : {0, 1, 2, 3, 4, 5, 6, 7, 12}) {
    st.pvacl.ipvacl = model;
    st.latt.idef = 2;
    tr::reset_ion(ion, 1);
    EXPECT_EQ(st.latt.idef, model >= 4 && model <= 6 ? 1 : 2) << model;
    tr::damage_trajectory_end();
    EXPECT_EQ(st.latt.idef, 2) << model;
  }
  st.pvacl.ipvacl = -1;
  st.latt.idef = 1;
  tr::reset_ion(ion, 1);
  tr::damage_trajectory_end();
  EXPECT_EQ(st.latt.idef, 1);
}

// A split copy runs with the idef it was saved with.
TEST_F(Damage, SplitCopyKeepsItsSiteClasses) {
  rs::RunState& st = rs::state();
  tr::Loop& lp = tr::loop();
  st.pvacl.ipvacl = 5;
  st.split.nsplmx = 3;
  tr::tables().minweight = 0.125;
  lp.ai = 1;
  tr::IonState ion{};
  tr::begin_primary(ion);
  tr::reset_ion(ion, 1);  // idef := 1
  ion.ID = 3;
  tr::split_test(ion);  // INTENS(3) = 0 < WGHT * r: a copy
  ASSERT_EQ(lp.level, 1);
  tr::damage_trajectory_end();  // the running trajectory ended: idef := 2
  ASSERT_EQ(st.latt.idef, 2);
  ASSERT_TRUE(tr::resume(ion));
  EXPECT_EQ(st.latt.idef, 1);
}

// Progress lines: the profile is updated after each line printed, unless the
// last per-cent value is still 0; not between the lines.
TEST_F(Damage, ProfileAtTheProgressLines) {
  rs::RunState& st = rs::state();
  tr::Loop& lp = tr::loop();
  st.initc.nh = 100;
  st.wrirea.nprog = 10;
  tr::tables().PVAC(1) = 0.4;
  auto& s1 = st.storc1.storc1;

  lp.lastpct = 0;
  lp.nhdone = 10;  // the first line, from 0 per cent
  EXPECT_EQ(vsktest::captured([] { tr::progress(); }), "             10                       10\n");
  EXPECT_EQ(s1(1), 0.0);

  lp.nhdone = 15;  // no line
  EXPECT_EQ(vsktest::captured([] { tr::progress(); }), "");
  EXPECT_EQ(s1(1), 0.0);

  lp.nhdone = 20;  // a line from 15 per cent: updated
  EXPECT_EQ(vsktest::captured([] { tr::progress(); }), "             20                       20\n");
  EXPECT_NEAR(s1(1), 0.02, 1e-15);

  tr::tables().PVAC(1) = 0.8;
  lp.nhdone = 25;  // no line: the profile keeps the value of the last line
  tr::progress();
  EXPECT_NEAR(s1(1), 0.02, 1e-15);

  // Model 4 during a trajectory (idef 1): the line returns it to 2 and updates.
  st.pvacl.ipvacl = 4;
  st.latt.idef = 1;
  lp.nhdone = 30;
  vsktest::captured([] { tr::progress(); });
  EXPECT_EQ(st.latt.idef, 2);
  EXPECT_NEAR(s1(1), 0.04, 1e-15);
}

// The end-of-run replacement: damage profile in atoms per interval for X
// ions, X = nh, less the transmitted atoms and the backscattered whole ions
// with inorm = 1.
TEST_F(Damage, ReplacementOfVacanciesAndRecoils) {
  rs::RunState& st = rs::state();
  tr::Loop& lp = tr::loop();
  st.initc.nspec = 2;
  st.initc.nat(2) = 2;
  st.initc.z1(2) = 9.0;
  st.initc.m1(2) = 19.0;
  tr::setup_constants();
  st.initc.nh = 300;
  st.countc.ntrans = 7;
  st.countc.nback(1) = 5;
  st.countc.nback(2) = 4;  // 9 atoms: trunc(9/3) = 3 ions
  lp.fluence = 0.04;
  st.storc1.storc1(1) = 0.02;
  st.storc1.storc1(401) = 0.01;
  st.storc.storc(1, 1) = 123.0;
  st.storc.storc(1, 6) = 123.0;
  st.storc.storc(2, 1) = 55.0;
  st.optc.inorm = 1;
  tr::damage_replace();
  // 0.02/0.04 * 10 * (300 - 7 - 3) = 1450; 0.01/0.04 * 10 * 290 = 725.
  EXPECT_NEAR(st.storc.storc(1, 1), 1450.0, 1e-9);
  EXPECT_NEAR(st.storc.storc(1, 6), 725.0, 1e-9);
  EXPECT_EQ(st.storc.storc(2, 1), 0.0);
  EXPECT_EQ(st.storc.storc(1, 2), 0.0);  // other columns untouched

  st.optc.inorm = 2;  // X = nh
  tr::damage_replace();
  EXPECT_NEAR(st.storc.storc(1, 1), 1500.0, 1e-9);

  st.latt.idef = 1;  // no damage accumulation: the counts stay
  st.storc.storc(1, 1) = 123.0;
  tr::damage_replace();
  EXPECT_EQ(st.storc.storc(1, 1), 123.0);
}

// The mode choice in a damaged interval: model 3 takes amorphous mode at
// PVAC >= 1 without a random number; models 4 and 5 draw one number at every
// step and go amorphous when it is below PVAC; model 6 draws one and goes
// amorphous when it is below PVAC or PVAC >= 1; the others stay crystalline
// and draw nothing.
TEST_F(Damage, AmorphousModeChoice) {
  rs::RunState& st = rs::state();
  vsk::rmarin(4711);
  struct Case {
    int model;
    double pvac;
    bool draws;
  };
  const Case cases[] = {
      {3, 0.999, false}, {3, 1.0, false}, {3, 1.5, false}, {4, 0.0, true}, {4, 0.5, true},
      {4, 1.7, true},    {5, 0.3, true},  {5, 0.9, true},  {6, 0.5, true},  {6, 1.0, true},
      {2, 1.0, false},   {1, 5.0, false}, {0, 1.0, false}, {-1, 1.0, false}, {7, 1.0, false},
  };
  for (const auto& c : cases) {
    st.pvacl.ipvacl = c.model;
    tr::tables().PVAC(12) = c.pvac;
    // The number the choice would draw, from a copy of the generator.
    const rs::Raset1 before = st.raset1;
    const double u = vsk::zg01(0.0);
    const rs::Raset1 after_one = st.raset1;
    st.raset1 = before;
    const bool amorphous = tr::damaged_amorphous(12);
    bool want = false;
    if (c.model == 3) want = c.pvac >= 1.0;
    if (c.model == 4 || c.model == 5) want = u < c.pvac;
    if (c.model == 6) want = u < c.pvac || c.pvac >= 1.0;
    EXPECT_EQ(amorphous, want) << "model " << c.model << " PVAC " << c.pvac << " u " << u;
    EXPECT_TRUE(st.raset1 == (c.draws ? after_one : before)) << "model " << c.model;
    vsk::zg01(0.0);  // move on, so that the cases see different numbers
  }
  // Model 5 at PVAC 0.5 over many steps: about half amorphous (binomial,
  // 2000 draws: sigma 22, the bounds are 4.5 sigma).
  st.pvacl.ipvacl = 5;
  tr::tables().PVAC(12) = 0.5;
  int n = 0;
  for (int s = 0; s < 2000; ++s) n += tr::damaged_amorphous(12) ? 1 : 0;
  EXPECT_GT(n, 900);
  EXPECT_LT(n, 1100);
}

}  // namespace
