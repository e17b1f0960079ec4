// The ZBL coefficient files of the project and the dialog's lookups in them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "records/records.h"
#include "tests/vsku04/support.h"
#include "vsku04/presets.h"
#include "vsku04/records04.h"
#include "vsku04/zbl.h"

namespace dlgtest {
namespace {

class Zbl : public DialogTest {
 protected:
  void TearDown() override {
    dlg::closezbl();
    dlg::reset();
    DialogTest::TearDown();
  }
  static void use(const char* file) {
    dlg::closezbl();
    dlg::state().work.fzbl = file;
  }
};

// The committed files are what tools/make_scoef.py makes of data/elements.csv.
TEST_F(Zbl, ScriptReproducesTheCommittedFiles) {
#ifndef VSK_PYTHON3
  GTEST_SKIP() << "no python3 found at configuration";
#else
  fs::create_directories("made");
  const std::string cmd = std::string(VSK_PYTHON3) + " " + source("tools/make_scoef.py") + " " +
                          source("data/elements.csv") + " made";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const char* f : {"scoef1.dat", "scoef2.dat"}) {
    const std::string want = read_file(source(std::string("data/") + f)), made = read_file(fs::path("made") / f);
    EXPECT_EQ(made, want) << f << "\n" << diff(want, made);
  }
#endif
}

TEST_F(Zbl, FilesHave184RecordsOf80Characters) {
  for (const char* f : {"scoef1.dat", "scoef2.dat"}) {
    const std::string text = read_file(f);
    ASSERT_EQ(text.size(), 184u * 81u) << f;
    auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), 184u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), 80u) << f << " record " << i + 1;
      // Field 1 of both kinds of record: the atomic number.
      EXPECT_EQ(std::stoi(lines[i].substr(0, 3)), static_cast<int>(i % 92 + 1)) << f << " record " << i + 1;
    }
  }
  // The two files differ only in the coefficient records of C, Si and Ge.
  auto one = lines_of(read_file("scoef1.dat")), two = lines_of(read_file("scoef2.dat"));
  for (std::size_t i = 0; i < 184; ++i) {
    const bool revised = i + 1 == 92 + 6 || i + 1 == 92 + 14 || i + 1 == 92 + 32;
    EXPECT_EQ(one[i] != two[i], revised) << "record " << i + 1;
  }
}

TEST_F(Zbl, ElementLookup) {
  use("scoef1.dat");
  // Values from data/elements.csv (boron: mass number 11, atomic mass 10.81,
  // Fermi velocity 1.0486, lambda 1.01; oxygen 16, 15.999, 0.93942, 0.99).
  dlg::ZblElement b = dlg::zblelm(5.0);
  EXPECT_EQ(b.mass_number, 11);
  EXPECT_DOUBLE_EQ(b.atomic_mass, 10.81);
  EXPECT_DOUBLE_EQ(b.vfermi, 1.0486);
  EXPECT_DOUBLE_EQ(b.lambda, 1.01);
  dlg::ZblElement o = dlg::zblelm(8.0);
  EXPECT_EQ(o.mass_number, 16);
  EXPECT_DOUBLE_EQ(o.atomic_mass, 15.999);
  EXPECT_DOUBLE_EQ(o.vfermi, 0.93942);
  EXPECT_DOUBLE_EQ(o.lambda, 0.99);
  // A number typed a little below a whole one finds its element; the integer
  // part is taken, not the nearest integer.
  EXPECT_EQ(dlg::zblelm(13.9996).mass_number, 28);
  EXPECT_EQ(dlg::zblelm(14.6).mass_number, 28);
  EXPECT_EQ(dlg::zblelm(92.0).mass_number, 238);
  EXPECT_EQ(dlg::zblelm(1.0).mass_number, 1);
}

TEST_F(Zbl, NumbersOutsideTheElementsEndTheProgram) {
  use("scoef1.dat");
  for (double z : {0.0, 0.99, -5.0, 92.95, 93.0, 150.0, 1e300}) {
    SCOPED_TRACE(z);
    try {
      dlg::zblelm(z);
      ADD_FAILURE() << "no error";
    } catch (const rec::Error& e) {
      EXPECT_STREQ(e.what(), "attempt to access non-existent record, unit 20, file scoef1.dat");
    }
    EXPECT_THROW(dlg::zblcof(z), rec::Error);
  }
  use("scoef7.dat");
  try {
    dlg::zblelm(5.0);
    ADD_FAILURE() << "no error";
  } catch (const rec::Error& e) {
    EXPECT_STREQ(e.what(), "file not found, unit 20, file scoef7.dat");
  }
}

// The coefficient records of the three substrates carry the presets'
// values: 1985 in scoef1.dat, 1989 in scoef2.dat.
TEST_F(Zbl, SubstrateCoefficientsAgreeWithThePresets) {
  const double zs[4] = {0, 14.0, 32.0, 6.0};
  for (int set : {1, 2}) {
    use(set == 1 ? "scoef1.dat" : "scoef2.dat");
    for (int isub = 1; isub <= 3; ++isub) {
      SCOPED_TRACE(testing::Message() << "set " << set << " substrate " << isub);
      const dlg::Substrate& s = dlg::kSubstrates[isub];
      const auto c = dlg::zblcof(zs[isub]);
      for (int m = 0; m < 8; ++m) {
        const std::string text(set == 1 ? s.coef85[m] : s.coef89[m]);
        EXPECT_EQ(c[m], std::strtod(text.c_str(), nullptr)) << "coefficient " << m + 1;
      }
      // The 1985 Fermi velocity of the preset is the element record's.
      EXPECT_EQ(dlg::zblelm(zs[isub]).vfermi, std::strtod(std::string(s.vfermc).c_str(), nullptr));
    }
  }
}

TEST_F(Zbl, CoefficientLookupOfAnotherElement) {
  // Oxygen, the same in both files (data/elements.csv, 1985 set).
  const double want[8] = {0.75253, 0.0050314, 4.0824, 0.30067, 2455.8, 1.0181, 5069.7, 0.017426};
  for (const char* f : {"scoef1.dat", "scoef2.dat"}) {
    use(f);
    const auto c = dlg::zblcof(8.0);
    for (int m = 0; m < 8; ++m) EXPECT_EQ(c[m], want[m]) << f << " coefficient " << m + 1;
  }
}

TEST_F(Zbl, PresetFillsTheSubstrate) {
  dlg::preset(2, 1);
  const dlg::DialogState& d = dlg::state();
  EXPECT_EQ(d.targc.z, 32.0);
  EXPECT_EQ(d.targc.mt, 72.59);
  EXPECT_EQ(d.targc.rho, 5.32);
  EXPECT_EQ(d.targc.td, 374.0);
  EXPECT_EQ(d.etcetc.alatc.view(), "+2.829e+00");
  EXPECT_EQ(d.vfermc.vfermc.view(), "+9.50000e-01");
  EXPECT_EQ(d.protoc.protoc(1).view(), "+3.69320e+00");  // 1985
  EXPECT_EQ(d.protoc.protoc(9).view(), "+1.00000e+00");
  EXPECT_EQ(d.protoc.protoc(12).view(), "+0.00000e+00");
  dlg::preset(2, 0);  // any set but 1 is the 1989 one
  EXPECT_EQ(d.protoc.protoc(1).view(), "+3.69319e+00");
  dlg::reset();
  dlg::preset(0, 1);  // no substrate: nothing set, the initial values stay
  EXPECT_EQ(d.targc.z, 14.0);
  EXPECT_EQ(d.targc.td, 0.0);
  EXPECT_EQ(d.etcetc.alatc.view(), std::string(10, ' '));
  EXPECT_EQ(d.protoc.protoc(1).view(), std::string(12, ' '));
}

}  // namespace
}  // namespace dlgtest
