// The stopping table: console lines, which columns and tables each model
// fills, the impact-parameter rows and the row distance, and the
// normalisation of the local loss over the impact-parameter disc.
//
// Fixture: 10 keV boron (Z1 = 5, M1 = 11, lambda 1.01) into silicon as the
// input dialog prepares it (Z2 = 14, M2 = 28.1, alat = 2.715, ck = cex = 1,
// iz = 1, universal potential, nexp 4, precr 1e-5), exponent factors
// cex1 = 0.6 and cex2 = 1.0 so that the two local variants differ.
#include "vsk981/setup/sec971.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "runstate/runstate.h"
#include "tests/setup/runinput_files.h"
#include "tests/support/child.h"
#include "vsk981/setup/in981.h"
#include "vsk981/setup/potentials.h"
#include "vsk981/setup/stopping.h"
#include "vsk981/setup/zbl.h"

namespace {

constexpr double kAlat = 2.715;
constexpr double kE0 = 10000.0;
constexpr double kCex1 = 0.6, kCex2 = 1.0;

void boron_into_silicon(std::int32_t iopt1) {
  rs::reset();
  rs::RunState& st = rs::state();
  st.initc.nspec = 1;
  st.initc.z1(1) = 5.0;
  st.initc.m1(1) = 11.0;
  st.initc.e0(1) = kE0;
  st.lamb.alamb(1) = 1.01;
  st.cex1.cex1(1) = kCex1;
  st.cex1.cex2(1) = kCex2;
  st.targc.z = 14.0;
  st.targc.mt = 28.1;
  st.targc.ck = 1.0;
  st.targc.cex = 1.0;
  st.latt.alat = kAlat;
  st.iz.iz = 1;
  st.optc.iopt = 2;
  st.optc.iopt1 = iopt1;
  st.it.nexp = 4;
  st.it.precr = 1e-5;
  st.vfermc.vfermc = 0.97411;
  const double c[8] = {2.072, 0.0044516, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3, 0.035198};
  for (int m = 1; m <= 8; ++m) st.protoc.protoc(m) = c[m - 1];
}

// Builds the table; its two console lines go to the test's output.
void build() { vsk::sec971(); }

class Sec971 : public ::testing::Test {
 protected:
  void TearDown() override { rs::reset(); }
  static const rs::Se& table() { return rs::state().se; }
};

// Screening length of boron and silicon, universal form (0.46850076/(5^0.23 + 14^0.23)).
constexpr double kA = 0.142710755294810663843;

TEST_F(Sec971, ConsoleLines) {
  for (std::int32_t nspec : {0, 1}) {
    boron_into_silicon(23);
    rs::state().initc.nspec = nspec;
    auto r = vsktest::run_in_child([] {
      vsk::sec971();
      return 0;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "          start sec971\n          end sec971\n") << nspec;
    EXPECT_EQ(r.err, "");
  }
  // Without species nothing is computed.
  boron_into_silicon(23);
  rs::state().initc.nspec = 0;
  build();
  const auto zero = std::make_unique<rs::Se>();  // 2 MB: not on the stack
  EXPECT_TRUE(table() == *zero);
}

TEST_F(Sec971, OneSpeciesFillsItsColumnsOnly) {
  boron_into_silicon(23);
  build();
  const rs::Se& t = table();
  for (int i = 1; i <= 1000; ++i) {
    ASSERT_GT(t.se(i, 1), 0.0) << i;
    for (int k = 2; k <= 3; ++k) ASSERT_EQ(t.se(i, k), 0.0);
    for (int j = 1; j <= 41; ++j) {
      ASSERT_GT(t.seloc(i, j, 1), 0.0) << i << " " << j;
      ASSERT_GT(t.seloc110(i, j, 1), 0.0) << i << " " << j;
      for (int k = 2; k <= 3; ++k) {
        ASSERT_EQ(t.seloc(i, j, k), 0.0);
        ASSERT_EQ(t.seloc110(i, j, k), 0.0);
      }
    }
  }
  // The energy rows: E_1 = e0/1000 exactly, E_1000 = e0 up to the rounding
  // of 1000 additions. At 10 keV the ZBL value of boron in silicon is
  // 235.042369847230601 (the heavy-ion case of the ZBL tests).
  EXPECT_EQ(t.se(1, 1), vsk::sez94(5.0, 11.0, 10.0, 1.01));
  EXPECT_NEAR(t.se(1000, 1), 235.042369847230601034, 1e-11 * 235.0);
}

TEST_F(Sec971, SecondSpeciesTakesItsOwnData) {
  boron_into_silicon(2);
  rs::RunState& st = rs::state();
  st.initc.nspec = 2;
  st.initc.z1(2) = 33.0;
  st.initc.m1(2) = 75.0;
  st.initc.e0(2) = 2e6;
  st.lamb.alamb(2) = 0.9;
  build();
  // As 2 MeV in silicon, the low-velocity case of the ZBL tests.
  EXPECT_NEAR(table().se(1000, 2), 2255.54185788731475471, 1e-11 * 2255.5);
  EXPECT_EQ(table().se(1, 2), vsk::sez94(33.0, 75.0, 2000.0, 0.9));
  for (int i = 1; i <= 1000; ++i) ASSERT_EQ(table().se(i, 3), 0.0);
}

TEST_F(Sec971, NonLocalModelsLeaveTheLocalTablesZero) {
  for (std::int32_t code : {1, 2}) {
    boron_into_silicon(code);
    build();
    const rs::Se& t = table();
    for (double v : t.seloc) ASSERT_EQ(v, 0.0) << code;
    for (double v : t.seloc110) ASSERT_EQ(v, 0.0) << code;
    EXPECT_GT(t.se(500, 1), 0.0);
  }
}

TEST_F(Sec971, FirsovModelsGiveEqualVariants) {
  for (std::int32_t code : {15, 25, 35, 45}) {
    boron_into_silicon(code);
    build();
    EXPECT_TRUE(table().seloc110 == table().seloc) << code;
    EXPECT_GT(table().seloc(1000, 1, 1), 0.0) << code;
  }
  // Other models keep the variants apart (cex1 differs from cex2).
  boron_into_silicon(23);
  build();
  EXPECT_FALSE(table().seloc110 == table().seloc);
}

TEST_F(Sec971, FirstRowIsTheHeadOnCollision) {
  // Row J = 1: p = 0 for the exponential profile (exp 0 = 1, so the entry is
  // 0.045 S_LS/(pi A^2)) and the closest approach of x = 1e-8 for the
  // Oen-Robinson profile; E_1 = 10 eV.
  boron_into_silicon(44);
  build();
  const double f = kA * 28.1 / (14.41 * 5.0 * 14.0 * (11.0 + 28.1));
  const double factor = 0.045 * vsk::sel91(5.0, 11.0, 10.0) / (3.14159265 * kA * kA);
  EXPECT_NEAR(table().seloc(1, 1, 1), factor, 1e-15 * factor);
  EXPECT_EQ(table().seloc110(1, 1, 1), table().seloc(1, 1, 1));
  boron_into_silicon(43);
  build();
  const double r = vsk::r9z(10.0 * f, 1e-8, 2);
  EXPECT_NEAR(table().seloc(1, 1, 1), vsk::seoe9w(5.0, 11.0, 10.0, kA, kCex2, r), 1e-14 * factor);
  EXPECT_NEAR(table().seloc110(1, 1, 1), vsk::seoe9w(5.0, 11.0, 10.0, kA, kCex1, r), 1e-14 * factor);
}

// The row distance, read back from the raw exponential profile: the ratio
// of rows 41 and 1 is exp(-0.3 cex2 pmax/A), of rows 2 and 1 exp(-0.3 cex2 (pmax/40)/A).
TEST_F(Sec971, RowDistanceByModeNumber) {
  const struct {
    std::int32_t iz;
    double pmax;
  } cases[] = {
      {-1, 1.4142135623730951 * kAlat}, {0, 1.4142135623730951 * kAlat}, {1, kAlat},
      {2, 0.8660254037844386 * kAlat},  {3, 0.7071067811865476 * kAlat}, {4, kAlat},
      {13, kAlat},
  };
  for (const auto& c : cases) {
    boron_into_silicon(44);
    rs::state().iz.iz = c.iz;
    build();
    const rs::Se& t = table();
    const double p41 = -std::log(t.seloc(700, 41, 1) / t.seloc(700, 1, 1)) * kA / (0.3 * kCex2);
    const double p2 = -std::log(t.seloc(700, 2, 1) / t.seloc(700, 1, 1)) * kA / (0.3 * kCex2);
    EXPECT_NEAR(p41, c.pmax, 1e-12) << c.iz;
    EXPECT_NEAR(p2, c.pmax / 40.0, 1e-12) << c.iz;
  }
}

TEST_F(Sec971, ExponentialProfilesFallWithTheImpactParameter) {
  for (std::int32_t code : {14, 24, 44}) {
    boron_into_silicon(code);
    build();
    for (int i : {1, 333, 1000}) {
      for (int j = 2; j <= 41; ++j) {
        ASSERT_LT(table().seloc(i, j, 1), table().seloc(i, j - 1, 1)) << code << " " << i << " " << j;
        ASSERT_LT(table().seloc110(i, j, 1), table().seloc110(i, j - 1, 1)) << code << " " << i << " " << j;
      }
    }
  }
}

TEST_F(Sec971, KrCUsesTheUniversalScreeningLength) {
  // The exponential profile depends on the potential only through A(k).
  boron_into_silicon(44);
  build();
  const auto universal = std::make_unique<rs::Se>(table());
  boron_into_silicon(44);
  rs::state().optc.iopt = 3;
  build();
  EXPECT_TRUE(table() == *universal);
  boron_into_silicon(44);
  rs::state().optc.iopt = 1;
  build();
  EXPECT_FALSE(table().seloc == universal->seloc);
}

TEST_F(Sec971, FirsovLossVanishesBeyondTheCutDistance) {
  // A row distance of 200 Angstrom: p_J = 5 (J-1); x = p/A passes 1000 at
  // p = 142.7, between rows 29 (p = 140) and 30 (p = 145), and the closest
  // approach lies just above x there.
  boron_into_silicon(45);
  rs::state().latt.alat = 200.0;
  build();
  for (int i : {1, 500, 1000}) {
    for (int j = 1; j <= 29; ++j) ASSERT_GT(table().seloc(i, j, 1), 0.0) << i << " " << j;
    for (int j = 30; j <= 41; ++j) ASSERT_EQ(table().seloc(i, j, 1), 0.0) << i << " " << j;
  }
}

// Normalised models: 2 pi p times the local loss, integrated over the disc
// of the table's 41 rows (Simpson's rule), gives back the non-local stopping
// of the same energy. Simpson's rule on 41 rows and the spline on 101 knots
// differ by up to 4e-5 here (the integrand bends sharply near p = 0), hence 2e-4.
TEST_F(Sec971, NormalisedLocalLossIntegratesToTheStopping) {
  for (std::int32_t code : {13, 15, 23, 25}) {
    boron_into_silicon(code);
    build();
    const double dp = kAlat / 40.0;
    for (int i : {1, 100, 1000}) {
      for (const auto* tab : {&table().seloc, &table().seloc110}) {
        double sum = 0.0;
        for (int j = 1; j <= 41; ++j) {
          const double w = (j == 1 || j == 41) ? 1.0 : (j % 2 == 0 ? 4.0 : 2.0);
          sum += w * 2.0 * 3.14159265 * (j - 1) * dp * (*tab)(i, j, 1);
        }
        EXPECT_NEAR(sum * dp / 3.0, table().se(i, 1), 2e-4 * table().se(i, 1)) << code << " " << i;
      }
    }
  }
}

// The table of a run read from the input dialog's file for 10 keV boron
// into silicon (fixture B10S: model 23, universal potential, iz 1).
TEST_F(Sec971, TableOfTheDialogFixture) {
  vsktest::ScratchDir dir;
  vsktest::spit("B10S.DAT", vsktest::slurp(vsktest::fixture_path("B10S.DAT")));
  vsktest::fresh_state("B10S.DAT");
  vsk::in981();
  build();
  rec::flush(rec::kStdout);
  const rs::Se& t = table();
  // The ZBL value of the heavy-ion tests at 10 keV (same data through the file).
  EXPECT_NEAR(t.se(1000, 1), 235.042369847230601034, 1e-11 * 235.0);
  EXPECT_GT(t.seloc(1000, 1, 1), t.seloc(1000, 41, 1));
  EXPECT_TRUE(t.seloc110 == t.seloc);  // cex1 = cex2 = 1
}

// The simulator builds the table as its second stage, right after in981.
TEST_F(Sec971, SimulatorStageAfterTheRunInput) {
  vsktest::ScratchDir dir;
  vsktest::spit("B10S.DAT", vsktest::slurp(vsktest::fixture_path("B10S.DAT")));
  auto r = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(vsktest::fixture_path("B10S.IN")));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string stages =
      "          start in981\n"
      "          reading from input file     B10S.DAT      \n"
      "          input file closed\n"
      "          end in981\n"
      "          start sec971\n"
      "          end sec971\n";
  // The stages after it add their own lines.
  EXPECT_EQ(r.out.substr(0, stages.size()), stages);
}

}  // namespace
