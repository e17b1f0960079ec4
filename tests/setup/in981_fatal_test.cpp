// The reader's console lines and its fatal stops: a missing, short or
// malformed run input file, and the counts that the fixed tables cannot
// hold. Each stop is run in a child process inside the program frame (its
// message and failure status), and again in this process to show that
// nothing was read into the tables beyond the refused count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/records.h"
#include "runstate/runstate.h"
#include "tests/setup/runinput_files.h"
#include "vsk981/setup/in981.h"

namespace {

using vsktest::RunInput;
namespace b10s = vsktest::b10s;
namespace bf2o = vsktest::bf2o;

const std::string kStart = "          start in981\n";
std::string reading(const std::string& name14) {
  return "          reading from input file     " + name14 + "\n";
}

class In981Stop : public ::testing::Test {
 protected:
  void TearDown() override {
    rec::flush(rec::kStdout);
    rs::reset();
  }
  vsktest::ScratchDir dir_;
};

// Reads BAD.DAT in a child process inside the program frame.
vsktest::ChildResult run_bad() {
  return vsktest::run_stage([] {
    vsktest::fresh_state("BAD.DAT");
    vsk::in981();
  });
}

// Reads BAD.DAT in this process; the message of the stop, or "" if none.
std::string stop_here() {
  vsktest::fresh_state("BAD.DAT");
  try {
    vsk::in981();
  } catch (const rec::Error& e) {
    rec::close(7);
    return e.what();
  }
  return "";
}

TEST_F(In981Stop, ConsoleLinesOfANormalRead) {
  vsktest::spit("B10S.DAT", RunInput::fixture("B10S.DAT").text());
  auto r = vsktest::run_stage([] {
    vsktest::fresh_state("B10S.DAT");
    vsk::in981();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The name takes its 14 columns, blanks included.
  EXPECT_EQ(r.out, kStart + reading("B10S.DAT      ") +
                       "          input file closed\n"
                       "          end in981\n");
}

// A missing file stops in the open, before the first console line.
TEST_F(In981Stop, MissingRunInputFile) {
  auto r = vsktest::run_stage([] {
    vsktest::fresh_state("NOPE.DAT");
    vsk::in981();
  });
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "file not found, unit 7, file NOPE.DAT\n");
  EXPECT_EQ(r.out, "");
}

// A control line that names a console unit is refused before the file is
// touched: connected on unit 6 the run input file would take the console
// lines and be cut back by them.
TEST_F(In981Stop, ConsoleUnitIsRefused) {
  const std::string text = RunInput::fixture("B10S.DAT").text();
  vsktest::spit("B10S.DAT", text);
  for (int unit : {5, 6}) {
    static int u;
    u = unit;
    auto r = vsktest::run_stage([] {
      vsktest::fresh_state("B10S.DAT");
      rs::state().inout.iuinp = u;
      vsk::in981();
    });
    EXPECT_EQ(r.status, rec::kFailureStatus);
    EXPECT_EQ(r.err, "control line: unit " + std::to_string(unit) +
                         " is the console (standard input and output are units 5 and 6); the run input "
                         "file B10S.DAT needs another unit\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(vsktest::slurp("B10S.DAT"), text);
  }
}

// A file that ends before the last record its counts and switches call for,
// and a malformed number: the record module's message naming unit and file.
TEST_F(In981Stop, ShortOrMalformedFile) {
  struct Case {
    const char* name;
    RunInput file;
    const char* message;
  };
  RunInput marks_without_records = RunInput::fixture("B10S.DAT");
  marks_without_records.set(b10s::kRec16, "    0    1    2    1    1    0    1");  // record 38 read as 36: nmark 1
  const Case cases[] = {
      {"ends after record 20", RunInput::fixture("B10S.DAT").keep(20),
       "end-of-file during read, unit 7, file BAD.DAT"},
      {"ends before record 38", RunInput::fixture("B10S.DAT").keep(b10s::kRec35),
       "end-of-file during read, unit 7, file BAD.DAT"},
      {"empty", RunInput{}, "end-of-file during read, unit 7, file BAD.DAT"},
      {"ends inside the last component", RunInput::fixture("BF2O.DAT").keep(59),
       "end-of-file during read, unit 7, file BAD.DAT"},
      {"markers switched on without their records", marks_without_records,
       "end-of-file during read, unit 7, file BAD.DAT"},
      {"letter in record 11", RunInput::fixture("B10S.DAT").set(b10s::kRec11, " 14748x647       300"),
       "input conversion error, unit 7, file BAD.DAT, line 11, columns 1-10: ' 14748x647'"},
      {"letter in the second field of record 11",
       RunInput::fixture("B10S.DAT").set(b10s::kRec11, " 147483647       3x0"),
       "input conversion error, unit 7, file BAD.DAT, line 11, columns 11-20: '       3x0'"},
      {"point in an integer field", RunInput::fixture("B10S.DAT").set(b10s::kRec4, "   1. 0.1000000000E+05"),
       "input conversion error, unit 7, file BAD.DAT, line 4, columns 1-5: '   1.'"},
      {"two points in a real field", RunInput::fixture("B10S.DAT").set(b10s::kRec4, "    1 0.10000.0000E+05"),
       "input conversion error, unit 7, file BAD.DAT, line 4, columns 6-22: ' 0.10000.0000E+05'"},
      // Beyond a 4-byte integer, on every data model (2^32 + 300 is not 300).
      {"nh 4294967596", RunInput::fixture("B10S.DAT").set(b10s::kRec11, " 1474836474294967596"),
       "input conversion error, unit 7, file BAD.DAT, line 11, columns 11-20: '4294967596'"},
      {"nh 2147483648", RunInput::fixture("B10S.DAT").set(b10s::kRec11, " 1474836472147483648"),
       "input conversion error, unit 7, file BAD.DAT, line 11, columns 11-20: '2147483648'"},
  };
  for (const Case& c : cases) {
    c.file.save("BAD.DAT");
    auto r = run_bad();
    EXPECT_EQ(r.status, rec::kFailureStatus) << c.name;
    EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.name;
    EXPECT_EQ(r.out, kStart + reading("BAD.DAT       ")) << c.name;
  }
}

// Counts beyond the fixed tables are refused with the record and the value,
// before anything is read into the tables past their end.
TEST_F(In981Stop, CountsBeyondTheTablesAreRefused) {
  struct Case {
    const char* name;
    RunInput file;
    const char* message;
    bool (*untouched)();  // nothing read beyond the refused count
  };
  RunInput incident = RunInput::fixture("B10S.DAT");
  incident.set(b10s::kRec11, " 147483647      2501");
  incident.set(b10s::kRec35, "    1IP.DAT          0");
  vsktest::spit("IP.DAT", "0.25 0.5\n");
  const Case cases[] = {
      {"4 species", RunInput::fixture("B10S.DAT").set(b10s::kRec4, "    4 0.1000000000E+05 0.0000000000E+00"),
       "run input record 4: nspec = 4 exceeds the 3 ion species the tables hold",
       [] { return rs::state().initc.nat == rs::Initc{}.nat && rs::state().initc.z1 == rs::Initc{}.z1; }},
      {"11 layers", RunInput::fixture("B10S.DAT").set(b10s::kRec24, "   11"),
       "run input record 24: 11 amorphous layers exceed the 10 the tables hold",
       [] { return rs::state().layer == rs::Layer{}; }},
      {"4 components", RunInput::fixture("BF2O.DAT").set(bf2o::kRec25, " 0.100E+03    4 0.220E+01"),
       "run input record 25 of layer position 2: ncl = 4 exceeds the 3 components the tables hold",
       [] { return rs::state().layer.tl == rs::Layer{}.tl && rs::state().prol == rs::Prol{}; }},
      {"no component", RunInput::fixture("BF2O.DAT").set(bf2o::kRec25, " 0.100E+03    0 0.220E+01"),
       "run input record 25 of layer position 2: ncl = 0 leaves the layer without a component",
       [] { return rs::state().layer.tl == rs::Layer{}.tl; }},
      {"negative components", RunInput::fixture("BF2O.DAT").set(bf2o::kRec25, " 0.100E+03   -1 0.220E+01"),
       "run input record 25 of layer position 2: ncl = -1 leaves the layer without a component",
       [] { return rs::state().layer.tl == rs::Layer{}.tl; }},
      {"11 markers", RunInput::fixture("BF2O.DAT").set(bf2o::kRec36, "   11    1"),
       "run input record 36: nmark = 11 exceeds the 10 marker planes the tables hold",
       [] { return rs::state().markp.markp == rs::Markp{}.markp && rs::state().markf == rs::Markf{}; }},
      {"2501 incident points", incident,
       "run input record 11: nh = 2501 exceeds the 2500 incident points the tables hold (iinip = 1 in record 35)",
       [] { return rs::state().inip.yinip == rs::Inip{}.yinip; }},
      {"automatic splitting without histories",
       RunInput::fixture("B10S.DAT").set(b10s::kRec8, " 0.000E+00         0    0    0    0"),
       "run input record 8: ndose = 0 gives no automatic splitting depth (ispl = 1 and nsplv = 0 in record 38 "
       "need ndose of at least 1)",
       [] { return rs::state().split == rs::Split{}; }},
  };
  for (const Case& c : cases) {
    c.file.save("BAD.DAT");
    auto r = run_bad();
    EXPECT_EQ(r.status, rec::kFailureStatus) << c.name;
    EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.name;
    EXPECT_EQ(r.out, kStart + reading("BAD.DAT       ")) << c.name;

    EXPECT_EQ(stop_here(), c.message) << c.name;
    EXPECT_TRUE(c.untouched()) << c.name;
  }
}

// Just within the tables: 3 species, 10 layers of 3 components, 10 marker
// planes, 2500 incident points are read to the last entry.
TEST_F(In981Stop, FullTablesAreRead) {
  RunInput f = RunInput::fixture("B10S.DAT");
  f.set(b10s::kRec4, "    3 0.4500000000E+05 0.0000000000E+00");
  // Species 1..3 of atomic numbers 5, 15, 33 and masses 11, 31, 75: S = 117 (one atom each).
  f.set(5, "    1 0.500E+01 0.110E+02");
  f.insert(6, {"    1 0.150E+02 0.310E+02", "    1 0.330E+02 0.750E+02"});
  f.insert(10, {"S2.1D2", " 0.102E+01 0.100E+01 0.100E+01", "S3.1D3", " 0.103E+01 0.100E+01 0.100E+01"});
  // Record k of 8 .. 24 is now line k + 6.
  const int rec11 = 17, rec16 = 22, rec24 = 30;
  f.set(rec11, " 147483647      2500");
  f.set(rec16, "    0    1    2    0    1    0    1");  // no data files: the spectrum files are unnamed
  f.set(rec24, "   10");
  std::vector<std::string> layers;
  for (int l = 2; l <= 11; ++l) {
    layers.push_back(" 0.100E+02    3 0.220E+01");
    for (int k = 1; k <= 3; ++k) layers.push_back(" 0." + std::to_string(l) + "" + std::to_string(k) + "E+01");
    for (int j = 1; j <= 3; ++j) {
      layers.push_back(" 0.100E+01 0.140E+02 0.281E+02");
      layers.push_back(" 0.97411E+00");
      layers.push_back(" 0.00000E+00");
      for (int m = 1; m <= 12; ++m) layers.push_back(rec::format_e(100 * l + 10 * j + m, 12, 5));
    }
  }
  f.insert(rec24 + 1, layers);
  const int rec35 = rec24 + static_cast<int>(layers.size()) + 16;
  f.set(rec35, "    1IP.DAT          0");
  std::vector<std::string> markers = {"   10    1"};
  for (int i = 1; i <= 10; ++i)
    markers.push_back(rec::format_e(i, 12, 5) + " 0.50000E+03 0.20000E+05 0.50000E+01 0.90000E+02M" +
                      std::to_string(i));
  f.insert(rec35 + 1, markers);
  f.save("FULL.DAT");
  std::string points;
  for (int i = 1; i <= 2500; ++i) points += std::to_string(i) + " 0.5\n";
  vsktest::spit("IP.DAT", points);

  vsktest::fresh_state("FULL.DAT");
  vsk::in981();
  const rs::RunState& s = rs::state();
  EXPECT_EQ(s.initc.nspec, 3);
  EXPECT_EQ(s.initc.e0(3), 45000.0 * 75 / 117);
  EXPECT_EQ(s.inout1.f1d(3), rec::Text<14>("S3.1D3"));
  EXPECT_EQ(s.lamb.alamb(3), 1.03);
  EXPECT_EQ(s.am.am(2, 4), 0.07);    // phosphorus of 45000 x 31/117 eV
  EXPECT_EQ(s.am.am(3, 3), 0.94);    // arsenic
  EXPECT_EQ(s.layer.nlayer, 11);
  EXPECT_EQ(s.layer.ncl(11), 3);
  EXPECT_EQ(s.lambl.alambl(11, 3), 1.13);
  EXPECT_EQ(s.lambl.alambl(2, 1), 2.1);
  EXPECT_EQ(s.prol.prol(11, 3, 12), 1142.0);
  EXPECT_EQ(s.prol.prol(2, 1, 1), 211.0);
  EXPECT_EQ(s.markp.nmark, 10);
  EXPECT_EQ(s.markp.markp(10, 1), 10 * 2.715);
  EXPECT_EQ(s.markf.markf(10), rec::Text<12>("M10"));
  EXPECT_EQ(s.split1.isigdepth, 10);
  EXPECT_EQ(s.inip.yinip(2500), 2500 * 2.715);
  EXPECT_EQ(s.inip.zinip(2500), 0.5 * 2.715);
}

// Values that would index a built-in table out of its range in a later
// stage, or leave the run without a defined quantity, are refused with the
// record and the value right after the record that carries them, before
// anything further is read: no species (the history loop could never reach
// its end), ion atoms of no mass (no species energy), a lattice type without
// site tables, a potential or a number of screening terms outside the
// potential table, and a negative number of amorphous layers (no layer
// position 1 for the substrate).
TEST_F(In981Stop, ValuesOutsideTheTablesAreRefused) {
  struct Case {
    const char* name;
    RunInput file;
    const char* message;
    bool (*untouched)();  // nothing read after the refused record
  };
  auto b10s = [] { return RunInput::fixture("B10S.DAT"); };
  RunInput no_atoms = b10s().set(5, "    0 0.500E+01 0.110E+02");
  RunInput no_mass = b10s().set(5, "    1 0.500E+01 0.000E+00");
  // Two species whose atom masses cancel: 1 x 11 + (-1) x 11 = 0.
  RunInput cancel = b10s().set(b10s::kRec4, "    2 0.1000000000E+05 0.0000000000E+00");
  cancel.insert(6, {"   -1 0.900E+01 0.110E+02"});
  const Case cases[] = {
      {"no species", b10s().set(b10s::kRec4, "    0 0.1000000000E+05 0.0000000000E+00"),
       "run input record 4: nspec = 0 leaves the ion without a species",
       [] { return rs::state().initc.nat == rs::Initc{}.nat && rs::state().dose == rs::Dose{}; }},
      {"negative species", b10s().set(b10s::kRec4, "   -1 0.1000000000E+05 0.0000000000E+00"),
       "run input record 4: nspec = -1 leaves the ion without a species",
       [] { return rs::state().initc.nat == rs::Initc{}.nat && rs::state().dose == rs::Dose{}; }},
      {"no atoms", no_atoms, "run input record 5: nat x m1 summed over the 1 species is 0, which leaves no species energy",
       [] { return rs::state().initc.e0 == rs::Initc{}.e0 && rs::state().inout1.f1d == rs::Inout1{}.f1d; }},
      {"no mass", no_mass, "run input record 5: nat x m1 summed over the 1 species is 0, which leaves no species energy",
       [] { return rs::state().initc.e0 == rs::Initc{}.e0 && rs::state().lamb == rs::Lamb{}; }},
      {"cancelling masses", cancel,
       "run input record 5: nat x m1 summed over the 2 species is 0, which leaves no species energy",
       [] { return rs::state().initc.e0 == rs::Initc{}.e0 && rs::state().initc.nat(2) == -1; }},
      {"potential 0", b10s().set(17, "    0   23    0    0"),
       "run input record 17: iopt = 0 is not one of the potentials 1 to 3 the tables hold",
       [] { return rs::state().it == rs::It{}; }},
      {"potential 4", b10s().set(17, "    4   23    0    0"),
       "run input record 17: iopt = 4 is not one of the potentials 1 to 3 the tables hold",
       [] { return rs::state().it == rs::It{}; }},
      {"no screening term", b10s().set(18, " 0.100E-04    0"),
       "run input record 18: nexp = 0 is not one of the 1 to 5 screening terms the potential table holds",
       [] { return rs::state().latt.ltype == 0 && rs::state().latt.alat == 0.0; }},
      {"6 screening terms", b10s().set(18, " 0.100E-04    6"),
       "run input record 18: nexp = 6 is not one of the 1 to 5 screening terms the potential table holds",
       [] { return rs::state().latt.ltype == 0 && rs::state().latt.alat == 0.0; }},
      {"lattice type 0", b10s().set(b10s::kRec19, "    0+2.715e+00"),
       "run input record 19: ltype = 0 is not one of the lattice types 1 to 4 the site tables hold",
       [] { return rs::state().targc == rs::Targc{} && rs::state().geomc == rs::Geomc{}; }},
      {"lattice type 5", b10s().set(b10s::kRec19, "    5+2.715e+00"),
       "run input record 19: ltype = 5 is not one of the lattice types 1 to 4 the site tables hold",
       [] { return rs::state().targc == rs::Targc{} && rs::state().geomc == rs::Geomc{}; }},
      {"negative layers", b10s().set(b10s::kRec24, "   -1"),
       "run input record 24: -1 amorphous layers, a negative count, leave no layer position for the substrate",
       [] { return rs::state().layer == rs::Layer{} && rs::state().vfermc == rs::Vfermc{}; }},
  };
  for (const Case& c : cases) {
    c.file.save("BAD.DAT");
    auto r = run_bad();
    EXPECT_EQ(r.status, rec::kFailureStatus) << c.name;
    EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.name;
    EXPECT_EQ(r.out, kStart + reading("BAD.DAT       ")) << c.name;

    EXPECT_EQ(stop_here(), c.message) << c.name;
    EXPECT_TRUE(c.untouched()) << c.name;
  }
}

// The ends of those ranges are read: one species, each lattice type 1 to 4,
// each potential 1 to 3, 1 and 5 screening terms, no amorphous layer.
TEST_F(In981Stop, EndsOfTheTableRangesAreRead) {
  for (int ltype = 1; ltype <= 4; ++ltype)
    for (int iopt = 1; iopt <= 3; ++iopt)
      for (int nexp : {1, 5}) {
        RunInput f = RunInput::fixture("B10S.DAT");
        f.set(17, rec::format_i(iopt, 5) + "   23    0    0");
        f.set(18, " 0.100E-04" + rec::format_i(nexp, 5));
        f.set(b10s::kRec19, rec::format_i(ltype, 5) + "+2.715e+00");
        f.save("EDGE.DAT");
        vsktest::fresh_state("EDGE.DAT");
        vsk::in981();
        const rs::RunState& s = rs::state();
        EXPECT_EQ(s.initc.nspec, 1);
        EXPECT_EQ(s.optc.iopt, iopt);
        EXPECT_EQ(s.it.nexp, nexp);
        EXPECT_EQ(s.latt.ltype, ltype);
        EXPECT_EQ(s.layer.nlayer, 1);
        EXPECT_EQ(s.split1.isigdepth, 10);  // read to the last record
      }
}

// The simulator itself, started on a fixture's control file: in981 is its
// first stage after the control line. The stages after it add their own
// lines, so a normal run is checked up to the end of in981.
TEST_F(In981Stop, SimulatorReadsTheFixtureNamedByItsControlFile) {
  for (const char* stem : {"B10S", "BF2O"}) {
    const std::string dat = std::string(stem) + ".DAT";
    vsktest::spit(dat, vsktest::slurp(vsktest::fixture_path(dat)));
    auto r = vsktest::run_program(VSK981_PROGRAM, vsktest::slurp(vsktest::fixture_path(std::string(stem) + ".IN")));
    EXPECT_EQ(r.status, 0) << stem;
    EXPECT_EQ(r.err, "") << stem;
    const std::string in981 = kStart + reading(dat + "      ") +
                              "          input file closed\n"
                              "          end in981\n";
    EXPECT_EQ(r.out.substr(0, in981.size()), in981) << stem;
  }
}

// The simulator ends with the refusal's message and the failure status, and
// no stage after in981 runs.
TEST_F(In981Stop, SimulatorStopsOnARefusedCount) {
  RunInput::fixture("BF2O.DAT").set(bf2o::kRec36, "   11    1").save("BAD.DAT");
  auto r = vsktest::run_program(VSK981_PROGRAM, "    7BAD.DAT\n");
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "run input record 36: nmark = 11 exceeds the 10 marker planes the tables hold\n");
  EXPECT_EQ(r.out, kStart + reading("BAD.DAT       "));

  // A missing run input file: nothing printed before the stop.
  r = vsktest::run_program(VSK981_PROGRAM, "    7NOPE.DAT\n");
  EXPECT_EQ(r.status, rec::kFailureStatus);
  EXPECT_EQ(r.err, "file not found, unit 7, file NOPE.DAT\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
