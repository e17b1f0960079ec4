// The files of a run judged before the first history: every file the run
// writes must be one the file system lets it make under the name it is
// written under, and no two files of the run (the control file, the run
// input file, the incident-point and predamage files and every file the run
// writes) may be one file. Each refusal ends the run after the reader's
// first lines, with status 1, and leaves every file as it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../support/attributes.h"
#include "../support/mounts.h"
#include "refusals.h"

namespace {

using namespace vsktest;
namespace fs = std::filesystem;

class RunFiles : public Refusals {
 protected:
  // Beside the earlier run's files: a folder, a folder where the temporary
  // file of the rerun file R.ST would go, and two more names of the run
  // input file.
  static void extras(const std::string& stem) {
    fs::create_directory("adir");
    fs::create_directory("R.ST.tmp");
    fs::create_symlink(stem + ".DAT", "link.DAT");
    fs::create_hard_link(stem + ".DAT", "hard.DAT");
  }
  static void extras_unchanged() {
    EXPECT_TRUE(fs::is_empty("adir"));
    EXPECT_TRUE(fs::is_empty("R.ST.tmp"));
  }
  void run_case(const Case& c) {
    prepare(c);
    extras(c.stem);
    verify(c, run_program(VSK981_PROGRAM, control_of(c)));
    extras_unchanged();
  }
};

const std::string kFailure = "open failure, unit ";

// Every file the run would write, under the name it would write it under,
// where the file system does not let it make that file.
TEST_F(RunFiles, FilesTheFileSystemWouldNotTake) {
  const Edits two_d = {{15, " 0.500E+01 0.500E+01 0.500E+01 0.500E+01"}, {16, "    1    1    2    1    0    0    1"}};
  Edits two_d_folder = two_d;
  two_d_folder.push_back({6, "B10S.1D1      adir"});
  const Edits markers = {{19, "    0    1    2    1    2    0    1"}};
  Edits marker_astray = markers;
  marker_astray.push_back({79, " 0.10000E+03 0.50000E+03 0.20000E+05 0.50000E+01 0.90000E+02nodir/MK2   "});
  const Case cases[] = {
      {"report in a missing folder", "B10S", {{2, "nodir/B10S.OUT"}}, kFailure + "10, file nodir/B10S.OUT",
       Stage::Reader},
      {"report named like a folder", "B10S", {{2, "adir          "}}, kFailure + "10, file adir", Stage::Reader},
      {"report under /proc", "B10S", {{2, "/proc/x       "}}, kFailure + "10, file /proc/x", Stage::Reader},
      {"report on a character device", "B10S", {{2, "/dev/full     "}}, kFailure + "10, file /dev/full",
       Stage::Reader},
      {"1-D profile file under /sys", "B10S", {{6, "/sys/B10S.1D1"}}, kFailure + "11, file /sys/B10S.1D1",
       Stage::Reader},
      {"1-D profile file of species 2 in a missing folder", "BF2O",
       {{9, "nodir/BF2O.1D2              BF2O.EA2      "}}, kFailure + "11, file nodir/BF2O.1D2", Stage::Reader},
      {"2-D distribution file named like a folder", "B10S", two_d_folder, kFailure + "12, file adir",
       Stage::Reader},
      {"spectrum file of species 2 under /proc", "BF2O", {{9, "BF2O.1D2                    /proc/BF2O.EA2"}},
       kFailure + "13, file /proc/BF2O.EA2", Stage::Reader},
      {"rerun file named like a folder", "B10S", {{3, "   14adir              1    0   10"}},
       kFailure + "14, file adir", Stage::Reader},
      {"the rerun file's temporary name taken by a folder", "B10S", {{3, "   14R.ST              1    0   10"}},
       kFailure + "14, file R.ST.tmp", Stage::Reader},
      {"rerun file on a character device (its temporary file could be made)", "B10S",
       {{3, "   14/dev/null         1    0   10"}}, kFailure + "14, file /dev/null" + (::geteuid() == 0 ? "" : ".tmp"),
       Stage::Reader},
      {"trajectory file in a missing folder", "B10S", {{10, "    1    1    1nodir/T.TRJ 0.000E+00 0.100E+05    0"}},
       kFailure + "26, file nodir/T.TRJ", Stage::Reader},
      {"trajectory file that exists", "B10S", {{10, "    1    1    1B10S.1D1    0.000E+00 0.100E+05    0"}},
       "cannot overwrite existing file, unit 26, file B10S.1D1", Stage::Reader},
      {"marker file 2 in a missing folder", "BF2O", marker_astray, kFailure + "28, file nodir/MK2", Stage::Reader},
  };
  for (const Case& c : cases) run_case(c);
  // Without the switches that write them, the same names pass: the run
  // writes no 2-D file without iprint and no rerun file without iwri.
  Case quiet{"unused names", "B10S", {{6, "B10S.1D1      adir"}, {3, "   14adir              0    0   10"}}, "",
             Stage::Reader};
  prepare(quiet);
  extras(quiet.stem);
  std::vector<std::string> dat = lines_of(edited_input(quiet));
  dat.at(10) = " 147483647         5";  // 5 histories
  spit("B10S.DAT", joined(dat));
  const auto r = run_program(VSK981_PROGRAM, control_of(quiet));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  extras_unchanged();
}

// The report on a file system mounted read-only (which stops root too): an
// existing report and a new one.
TEST_F(RunFiles, ReportOnAReadOnlyFileSystem) {
  const Case cases[] = {
      {"existing report on a read-only file system", "B10S", {{2, "ro/B10S.OUT   "}},
       kFailure + "10, file ro/B10S.OUT", Stage::Reader},
      {"new report on a read-only file system", "B10S", {{2, "ro/NEW.OUT    "}}, kFailure + "10, file ro/NEW.OUT",
       Stage::Reader},
  };
  for (const Case& c : cases) {
    prepare(c);
    fs::create_directory("ro");
    spit("ro/B10S.OUT", "earlier report\n");
    spit("B10S.IN", control_of(c));
    const auto r = run_in_child([] {
      if (!own_mounts() || !read_only("ro")) return kNoMounts;
      return exec_program(VSK981_PROGRAM);
    }, control_of(c));
    if (r.status == kNoMounts) GTEST_SKIP() << "no mount namespace of the test's own";
    verify(c, r);
    EXPECT_EQ(slurp("ro/B10S.OUT"), "earlier report\n") << c.name;
    EXPECT_FALSE(fs::exists("ro/NEW.OUT")) << c.name;
  }
}

// A rerun file that the rename of the finished file cannot replace: the
// earlier rerun file immutable or append-only, or the rerun file in an
// append-only folder (which takes the temporary file but not its rename).
// Found only at the end, the run's histories would be lost with status 1.
TEST_F(RunFiles, RerunFileTheRenameCannotReplace) {
  const Case cases[] = {
      {"immutable rerun file", "B10S", {}, kFailure + "14, file B10S.ST", Stage::Reader},
      {"append-only rerun file", "B10S", {}, kFailure + "14, file B10S.ST", Stage::Reader},
      {"rerun file in an append-only folder", "B10S", {{3, "   14apdir/B10S.ST     1    0   10"}},
       kFailure + "14, file apdir/B10S.ST", Stage::Reader},
  };
  const std::pair<const char*, int> kept[] = {
      {"B10S.ST", FS_IMMUTABLE_FL}, {"B10S.ST", FS_APPEND_FL}, {"apdir", FS_APPEND_FL}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    prepare(c);
    fs::create_directory("apdir");
    const Attribute a(kept[i].first, kept[i].second);
    if (!a.ok()) GTEST_SKIP() << "no immutable and append-only attributes here";
    verify(c, run_program(VSK981_PROGRAM, control_of(c)));
    EXPECT_TRUE(fs::is_empty("apdir")) << c.name;
  }
}

// Two files of the run that are one file: the same name, or another name
// (./, a link) of an existing file. The files written come first in the
// message, then the files read.
TEST_F(RunFiles, TwoFilesOfTheRunThatAreOneFile) {
  const std::string dat = " (control line) are one file";
  const Case cases[] = {
      {"report named like the run input file", "B10S", {{2, "B10S.DAT      "}},
       "run refused: the report B10S.DAT (fout, record 2) and the run input file B10S.DAT" + dat, Stage::Reader},
      {"report named ./ and the run input file", "B10S", {{2, "./B10S.DAT    "}},
       "run refused: the report ./B10S.DAT (fout, record 2) and the run input file B10S.DAT" + dat, Stage::Reader},
      {"report on a symbolic link to the run input file", "B10S", {{2, "link.DAT      "}},
       "run refused: the report link.DAT (fout, record 2) and the run input file B10S.DAT" + dat, Stage::Reader},
      {"report on a hard link to the run input file", "B10S", {{2, "hard.DAT      "}},
       "run refused: the report hard.DAT (fout, record 2) and the run input file B10S.DAT" + dat, Stage::Reader},
      {"1-D profile file named like the report", "B10S", {{6, "B10S.OUT"}},
       "run refused: the report B10S.OUT (fout, record 2) and the 1-D profile file B10S.OUT (f1d, record 6 of "
       "species 1) are one file",
       Stage::Reader},
      {"rerun file named like the report", "B10S", {{3, "   14B10S.OUT          1    0   10"}},
       "run refused: the report B10S.OUT (fout, record 2) and the rerun file B10S.OUT (fnrr, record 3) are one file",
       Stage::Reader},
      {"report named like the rerun file's temporary file", "B10S", {{2, "B10S.ST.tmp   "}},
       "run refused: the report B10S.ST.tmp (fout, record 2) and the temporary rerun file B10S.ST.tmp (fnrr, "
       "record 3) are one file",
       Stage::Reader},
      {"rerun file named like the run input file", "B10S", {{3, "   14./B10S.DAT        1    1   10"}},
       "run refused: the rerun file ./B10S.DAT (fnrr, record 3) and the run input file B10S.DAT" + dat,
       Stage::Reader},
      {"the 1-D profile files of two species under one name", "BF2O", {{9, "BF2O.1D1                    BF2O.EA2"}},
       "run refused: the 1-D profile file BF2O.1D1 (f1d, record 6 of species 1) and the 1-D profile file BF2O.1D1 "
       "(f1d, record 6 of species 2) are one file",
       Stage::Reader},
      {"the spectrum files of two species under one name", "BF2O", {{9, "BF2O.1D2                    BF2O.EA1"}},
       "run refused: the energy-angle spectrum file BF2O.EA1 (fea, record 6 of species 1) and the energy-angle "
       "spectrum file BF2O.EA1 (fea, record 6 of species 2) are one file",
       Stage::Reader},
      {"trajectory file named like marker file 1", "BF2O",
       {{19, "    0    1    2    1    2    0    1"}, {13, "    1    1    1BF2O.MK1    0.000E+00 0.100E+05    0"}},
       "run refused: the trajectory file BF2O.MK1 (trafj, record 10) and marker file 1 BF2O.MK1 (markf, record 37 "
       "of marker plane 1) are one file",
       Stage::Reader},
      {"predamage file named like the report", "B10S", {{40, "    0" + std::string(12, ' ') + "    1B10S.OUT      "}},
       "run refused: the report B10S.OUT (fout, record 2) and the predamage file B10S.OUT (fpred, record 35) are one "
       "file",
       Stage::Reader},
      {"incident-point file named like the run input file", "B10S", {{40, "    1hard.DAT        0              "}},
       "run refused: the run input file B10S.DAT (control line) and the incident-point file hard.DAT (finip, record "
       "35) are one file",
       Stage::Reader},
  };
  for (const Case& c : cases) run_case(c);
}

// The control file is the run's standard input: a report or a data file
// named like it is refused, and the control file stays as it was.
TEST_F(RunFiles, FilesNamedLikeTheControlFile) {
  const Case cases[] = {
      {"report named like the control file", "B10S", {{2, "B10S.IN       "}},
       "run refused: the report B10S.IN (fout, record 2) and the control file (standard input) are one file",
       Stage::Reader},
      {"1-D profile file named ./ and the control file", "B10S", {{6, "./B10S.IN"}},
       "run refused: the 1-D profile file ./B10S.IN (f1d, record 6 of species 1) and the control file (standard "
       "input) are one file",
       Stage::Reader},
  };
  for (const Case& c : cases) {
    prepare(c);
    spit("B10S.IN", control_of(c));
    const auto r = run_in_child([] {
      const int fd = ::open("B10S.IN", O_RDONLY);
      if (fd < 0 || ::dup2(fd, 0) != 0) return 127;
      return exec_program(VSK981_PROGRAM);
    });
    verify(c, r);
    EXPECT_EQ(slurp("B10S.IN"), control_of(c)) << c.name;
  }
}

}  // namespace
