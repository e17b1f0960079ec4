// The rerun file: every record in its layout and order, written and read
// back into a fresh state, the version tag and its refusal, the lag indices
// of the generator state, and the replacement of an existing file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/child.h"
#include "records/records.h"
#include "runstate/runstate.h"
#include "support.h"
#include "../support/textfiles.h"
#include "vsk981/setup/ranmar.h"
#include "vsk981/transport/rerun.h"

namespace {

std::vector<std::string> lines_of(const std::string& path) { return vsktest::split_lines(vsktest::slurp(path)); }

// A deterministic spread of values with many significant digits.
double value(int i) { return (1.0 + 0.37 * i) * std::pow(10.0, (i % 9) - 4) / 3.0; }

// Fills every carried field; switches iz, iprint and imark decide the sections.
void fill(int iz, int iprint, int imark, int nmark) {
  rs::RunState& st = rs::state();
  st.iz.iz = iz;
  st.iz.inn = 2;
  st.optc.iprint = iprint;
  st.optc.imark = imark;
  st.markp.nmark = nmark;
  st.markp.imkf = 1;
  vsk::rmarin(147483647);
  for (int i = 0; i < 1234; ++i) vsk::zg01(0.0);  // a state in the middle of a sequence
  st.iterc.icc = 3;
  st.iterc.icm = 123456;
  st.iterc.icmit = 987654;
  int n = 0;
  for (double& v : st.sum.sum) v = value(++n) * 1e6;
  st.rand.ixf = 147483647;
  st.countc.ncoll = 44444;
  st.countc.nback = {{12, 3, 0}};
  st.countc.ntrans = 5;
  st.countc.eback = {{1.25e4, 2.5, 0.0}};
  st.countc.etrans = 777.5;
  st.countc.pback = 0.125;
  st.countc.ptrans = -0.25;
  for (int i = 1; i <= 400; ++i)
    for (int c = 1; c <= 14; ++c) st.storc.storc(i, c) = c <= 12 ? value(i * 13 + c) : 99.0;
  for (int i = 1; i <= 400; ++i) st.n2.n2(i) = 1000 - i;
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 400; ++i) st.dechan.dechf(i, k) = value(i + 400 * k);
  n = 0;
  for (double& v : st.dechan.dechmp) {
    ++n;
    v = (n % 17) * 3.0 + ((n % 5 == 0) ? 0.25 : 0.0);
  }
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui) st.chan.chan(ui, uj, 1) = (ui * 7 + uj) % 13 == 0 ? -1 : 100 + ui * uj;
  for (int i = 1; i <= 400; ++i)
    for (int j = -32; j <= 30; ++j) {
      st.stor21.vac2d(i, j) = value(i + j + 40);
      st.stor21.nuc2d(i, j) = value(i + 2 * j + 70);
      st.stor21.ele2d(i, j) = value(i + 3 * j + 100);
      st.stor22.rec2d(i, j) = value(i + 4 * j + 130);
      st.stor22.par2d(i, j) = value(i + 5 * j + 170);
    }
  for (int m = 1; m <= 10; ++m)
    for (int c = 1; c <= 5; ++c) st.markp.markp(m, c) = value(m * 5 + c);
  n = 0;
  for (auto& v : st.storm1.storm1) v = static_cast<std::int16_t>(++n % 32000);
  for (auto& v : st.stormc.stormc) v = static_cast<std::int16_t>((n += 7) % 30000);
  for (int i = 1; i <= 800; ++i) st.storc1.storc1(i) = value(i + 3);
}

void expect_close(double got, double want, int digits, const char* what, int i) {
  // E15.8 keeps 8 significant digits (half a unit of the 8th: 5e-8 relative at
  // worst), E12.5 keeps 5 (5e-5), D25.18 all of them.
  const double tol = digits >= 17 ? 0.0 : 0.5 * std::pow(10.0, 1 - digits) * std::fabs(want);
  EXPECT_NEAR(got, want, tol) << what << " " << i;
}

class Rerun : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::reset();
    std::remove(name_.c_str());
  }
  const std::string name_ = vsktest::own_name("RR", ".ST");
  void TearDown() override { rs::reset(); }
};

TEST_F(Rerun, RoundTripOfEverySection) {
  fill(11, 1, 1, 3);
  const rs::RunState before = rs::state();
  std::int32_t iwri = 1, unit = 14, nh = 4321;
  rec::Text<14> name(name_.c_str());
  tr::wri971(iwri, unit, name, nh);
  tr::put_rerun_in_place();

  // Section sizes: 1 + 97 + 3 + 2 + 1 + 1 + 12 + 1 + 3 + 1200 + 50, the
  // dechanneling sections 1 + 1200 + 5200 + 13, the maps 25200, the markers
  // 1 + 3 + 1144*3, the damage profile 400.
  const auto lines = lines_of(name_.c_str());
  EXPECT_EQ(lines.size(), 1371u + 6414u + 25200u + (1u + 3u + 1144u * 3u) + 400u);
  for (const auto& l : lines) EXPECT_LE(l.size(), 80u);
  EXPECT_EQ(lines[0], "version 98/1D (03/00)       ");
  EXPECT_EQ(lines[103], "                4321");  // (I20,60X): a trailing 60X adds nothing
  EXPECT_FALSE(std::ifstream(name_ + ".tmp").good());

  rs::reset();
  rs::RunState& st = rs::state();
  st.iz.iz = 10;  // the run's own switches decide the sections; iz and inn come from the file
  st.optc.iprint = 1;
  st.optc.imark = 2;
  std::int32_t irea = 1, got = 0;
  tr::read_rerun_file(irea, unit, name, got);  // the records alone: fill() is no state a run leaves
  EXPECT_EQ(irea, 1);
  EXPECT_EQ(got, 4321);
  // Exact: the generator state (multiples of 2^-24 with 73 digits), the
  // moment sums (18 digits), every integer.
  EXPECT_EQ(st.raset1, before.raset1);
  EXPECT_EQ(st.sum, before.sum);
  EXPECT_EQ(st.iterc, before.iterc);
  EXPECT_EQ(st.rand, before.rand);
  EXPECT_EQ(st.n2, before.n2);
  EXPECT_EQ(st.iz.iz, 11);
  EXPECT_EQ(st.iz.inn, 2);
  EXPECT_EQ(st.markp.nmark, 3);
  EXPECT_EQ(st.markp.imkf, 1);
  EXPECT_EQ(st.countc.ncoll, before.countc.ncoll);
  EXPECT_EQ(st.countc.nback, before.countc.nback);
  EXPECT_EQ(st.countc.ntrans, before.countc.ntrans);
  for (int uj = -6; uj <= 6; ++uj)
    for (int ui = -6; ui <= 6; ++ui) EXPECT_EQ(st.chan.chan(ui, uj, 1), before.chan.chan(ui, uj, 1));
  for (int m = 1; m <= 3; ++m)
    for (int ie = 1; ie <= 52; ++ie)
      for (int ia = 1; ia <= 22; ++ia)
        for (int d = 1; d <= 2; ++d) {
          ASSERT_EQ(st.storm1.storm1(m, ie, ia, d), before.storm1.storm1(m, ie, ia, d));
          ASSERT_EQ(st.stormc.stormc(m, ie, ia, d), before.stormc.stormc(m, ie, ia, d));
        }
  EXPECT_EQ(st.storm1.storm1(4, 1, 1, 1), 0);  // markers beyond nmark are not carried
  // Within the layouts' precision.
  for (int k = 1; k <= 3; ++k) expect_close(st.countc.eback(k), before.countc.eback(k), 5, "eback", k);
  expect_close(st.countc.etrans, before.countc.etrans, 5, "etrans", 0);
  expect_close(st.countc.pback, before.countc.pback, 5, "pback", 0);
  expect_close(st.countc.ptrans, before.countc.ptrans, 5, "ptrans", 0);
  for (int i = 1; i <= 400; ++i) {
    for (int c = 1; c <= 12; ++c) expect_close(st.storc.storc(i, c), before.storc.storc(i, c), 8, "storc", i);
    EXPECT_EQ(st.storc.storc(i, 13), 0.0);  // columns 13 and 14 are not carried
    for (int k = 1; k <= 3; ++k) expect_close(st.dechan.dechf(i, k), before.dechan.dechf(i, k), 8, "dechf", i);
    for (int j = -32; j <= 30; ++j) {
      expect_close(st.stor21.vac2d(i, j), before.stor21.vac2d(i, j), 8, "vac2d", i);
      expect_close(st.stor22.par2d(i, j), before.stor22.par2d(i, j), 8, "par2d", i);
    }
    expect_close(st.storc1.storc1(i), before.storc1.storc1(i), 8, "storc1", i);
    expect_close(st.storc1.storc1(400 + i), before.storc1.storc1(400 + i), 8, "storc1", 400 + i);
  }
  for (int m = 1; m <= 3; ++m)
    for (int c = 1; c <= 5; ++c) expect_close(st.markp.markp(m, c), before.markp.markp(m, c), 8, "markp", m);
  // dechmp keeps whole numbers (F6.0 rounds to the nearest).
  for (std::size_t n = 0; n < st.dechan.dechmp.size(); ++n)
    ASSERT_EQ(st.dechan.dechmp.v[n], std::round(before.dechan.dechmp.v[n])) << n;
  // The continued generator draws what the earlier one would have drawn next.
  const double next = vsk::zg01(0.0);
  rs::state().raset1 = before.raset1;
  EXPECT_EQ(vsk::zg01(0.0), next);
}

// The marker histograms hold markers 1 to 5: a file that names more would be
// read past the end of the counters.
TEST_F(Rerun, MarkerCountBeyondTheHistogramsIsRefused) {
  fill(1, 0, 1, 2);
  std::int32_t iwri = 1, unit = 14, nh = 17;
  rec::Text<14> name(name_.c_str());
  tr::wri971(iwri, unit, name, nh);
  tr::put_rerun_in_place();
  auto l = lines_of(name_.c_str());
  ASSERT_EQ(l[1371], "         1         2");
  l[1371] = "         1         6";
  std::string s;
  for (const auto& x : l) s += x + "\n";
  vsktest::spit(name_.c_str(), s);
  rs::reset();
  rs::state().optc.imark = 1;
  std::int32_t irea = 1, got = 0;
  try {
    tr::rea971(irea, unit, name, got);
    FAIL();
  } catch (const rec::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "6 marker planes with marker statistics; at most 5 have histograms, unit 14, file " + name_);
  }
  rec::close(unit);
}

TEST_F(Rerun, RecordCountWithDechannelingOnly) {
  fill(10, 0, 0, 0);
  std::int32_t iwri = 1, unit = 14, nh = 1;
  rec::Text<14> name(name_.c_str());
  tr::wri971(iwri, unit, name, nh);
  tr::put_rerun_in_place();
  EXPECT_EQ(lines_of(name_.c_str()).size(), 8185u);
}

TEST_F(Rerun, LayoutsOfTheFirstRecords) {
  fill(1, 0, 0, 0);
  rs::RunState& st = rs::state();
  st.raset1.c = 362436.0 / 16777216.0;  // an exact multiple of 2^-24 with 24 decimals
  std::int32_t iwri = 1, unit = 14, nh = 7;
  rec::Text<14> name(name_.c_str());
  tr::wri971(iwri, unit, name, nh);
  tr::put_rerun_in_place();
  const auto l = lines_of(name_.c_str());
  ASSERT_EQ(l.size(), 1371u + 400u);
  // c = 0.021602869033813476562500000... exactly, in E80.73.
  EXPECT_EQ(l[98], " 0.2160286903381347656250000000000000000000000000000000000000000000000000000E-01");
  EXPECT_EQ(l[101].size(), 80u);  // i97 in I80
  EXPECT_EQ(std::stoi(l[101]), st.raset1.i97);
  EXPECT_EQ(std::stoi(l[102]), st.raset1.j97);
  // Record 9 for species 1: (3I10,4E12.5,2X).
  EXPECT_EQ(l[118], "     44444        12         5 0.12500E+05 0.77750E+03 0.12500E+00-0.25000E+00");
  EXPECT_EQ(l[119], "     44444         3         5 0.25000E+01 0.77750E+03 0.12500E+00-0.25000E+00");
  // Record 10, first interval: 12 values on 3 records of (4E15.8,20X).
  EXPECT_EQ(l[121].substr(0, 15), rec::format_e(st.storc.storc(1, 1), 15, 8));
  EXPECT_EQ(l[123].size(), 60u);
}

TEST_F(Rerun, ShortenedTagIsAcceptedAnotherIsRefused) {
  fill(1, 0, 0, 0);
  std::int32_t iwri = 1, unit = 14, nh = 17;
  rec::Text<14> name(name_.c_str());
  tr::wri971(iwri, unit, name, nh);
  tr::put_rerun_in_place();
  auto l = lines_of(name_.c_str());
  // The tag without its trailing blanks reads blank-padded: the same tag.
  l[0] = "version 98/1D (03/00)";
  std::string s;
  for (const auto& x : l) s += x + "\n";
  vsktest::spit(name_.c_str(), s);
  rs::reset();
  std::int32_t irea = 1, got = 0;
  tr::read_rerun_file(irea, unit, name, got);
  EXPECT_EQ(irea, 1);
  EXPECT_EQ(got, 17);

  // Another tag, or the file cut inside its first line: the console line,
  // then the refusal with unit and file; nothing of the file is read.
  for (const char* tag : {"version 98/1D (03/01)", "version 98/1D (0", "v"}) {
    l[0] = tag;
    s.clear();
    for (const auto& x : l) s += x + "\n";
    if (std::string(tag) == "version 98/1D (0") s = tag;  // no line end
    vsktest::spit(name_.c_str(), s);
    rs::reset();
    const auto r = vsktest::run_in_child([&] {
      std::int32_t irea = 1, unit = 14, got = 0;
      rec::Text<14> name(name_.c_str());
      try {
        tr::rea971(irea, unit, name, got);
      } catch (const rec::Error& e) {
        rec::flush(rec::kStdout);
        std::fputs(e.what(), stderr);
        const bool untouched = rs::state().raset1 == rs::Raset1{} && got == 0 && !rec::is_open(14);
        return untouched ? 0 : 2;
      }
      return 3;
    });
    EXPECT_EQ(r.status, 0) << tag;
    EXPECT_EQ(r.out, "     !!incompatible Velmora-SKAD version: no rerun!!\n") << tag;
    EXPECT_EQ(r.err, "incompatible rerun file: its version line is not \"version 98/1D (03/00)\", unit 14, file " +
                         name_)
        << tag;
  }
}

// A rerun file saved with CR LF line ends and its trailing blanks trimmed
// continues the run exactly as the file written.
TEST_F(Rerun, CrLfLineEndsReadAsWritten) {
  fill(11, 1, 1, 3);
  const rs::RunState before = rs::state();
  std::int32_t iwri = 1, unit = 14, nh = 4321;
  rec::Text<14> name(name_.c_str());
  tr::wri971(iwri, unit, name, nh);
  tr::put_rerun_in_place();
  std::string s;
  for (auto l : lines_of(name_.c_str())) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    s += l + "\r\n";
  }
  vsktest::spit(name_.c_str(), s);
  rs::reset();
  rs::RunState& st = rs::state();
  st.iz.iz = 10;
  st.optc.iprint = 1;
  st.optc.imark = 2;
  std::int32_t irea = 1, got = 0;
  tr::read_rerun_file(irea, unit, name, got);
  EXPECT_EQ(irea, 1);
  EXPECT_EQ(got, 4321);
  EXPECT_EQ(st.raset1, before.raset1);
  EXPECT_EQ(st.sum, before.sum);
  EXPECT_EQ(st.n2, before.n2);
  EXPECT_EQ(st.markp.nmark, 3);
  for (int i = 1; i <= 400; ++i) expect_close(st.storc1.storc1(i), before.storc1.storc1(i), 8, "storc1", i);
}

TEST_F(Rerun, LagIndexOutsideTheTableIsRefused) {
  fill(1, 0, 0, 0);
  std::int32_t iwri = 1, unit = 14, nh = 17;
  rec::Text<14> name(name_.c_str());
  tr::wri971(iwri, unit, name, nh);
  tr::put_rerun_in_place();
  auto l = lines_of(name_.c_str());
  for (const char* bad : {"98", "0", "-5"}) {
    l[101] = std::string(80 - std::string(bad).size(), ' ') + bad;
    std::string s;
    for (const auto& x : l) s += x + "\n";
    vsktest::spit(name_.c_str(), s);
    rs::reset();
    std::int32_t irea = 1, got = 0;
    try {
      tr::rea971(irea, unit, name, got);
      ADD_FAILURE() << "accepted i97 = " << bad;
    } catch (const rec::Error& e) {
      EXPECT_EQ(std::string(e.what()), "generator state with i97 = " + std::string(bad) + ", j97 = " +
                                           std::to_string(std::stoi(l[102])) + " outside 1..97, unit 14, file " + name_);
    }
    rec::close(unit);
  }
}

TEST_F(Rerun, NothingHappensWithoutTheSwitches) {
  std::int32_t off = 0, unit = 14, nh = 5;
  rec::Text<14> name(name_.c_str());
  tr::wri971(off, unit, name, nh);
  EXPECT_FALSE(std::ifstream(name_.c_str()).good());
  tr::rea971(off, unit, name, nh);  // no file needed
  EXPECT_EQ(nh, 5);
}

TEST_F(Rerun, MissingFileEndsTheProgram) {
  std::int32_t irea = 1, unit = 14, nh = 0;
  rec::Text<14> name("NOPE.ST");
  try {
    tr::rea971(irea, unit, name, nh);
    FAIL();
  } catch (const rec::Error& e) {
    EXPECT_NE(std::string(e.what()).find("NOPE.ST"), std::string::npos) << e.what();
  }
}

// The new state replaces the old file whole; when the temporary file cannot be
// made, the old file stays as it was.
TEST_F(Rerun, ReplacesTheOldFileOnlyWhenComplete) {
  vsktest::spit(name_.c_str(), "old state\n");
  fill(1, 0, 0, 0);
  ::mkdir((name_ + ".tmp").c_str(), 0755);  // the temporary name is taken by a folder
  std::int32_t iwri = 1, unit = 14, nh = 3;
  rec::Text<14> name(name_.c_str());
  EXPECT_THROW(tr::wri971(iwri, unit, name, nh), rec::Error);
  EXPECT_EQ(vsktest::slurp(name_.c_str()), "old state\n");
  ::rmdir((name_ + ".tmp").c_str());
  tr::wri971(iwri, unit, name, nh);
  tr::put_rerun_in_place();
  EXPECT_EQ(lines_of(name_.c_str()).size(), 1771u);
  EXPECT_FALSE(std::ifstream(name_ + ".tmp").good());
}

}  // namespace
