// Runs of the simulator program that end in a refusal. Each case edits a
// fixture's run input file (or the rerun file of an earlier run), runs the
// simulator on it and checks the one-line message, the failure status, that
// no progress line reached the console (the console ends where the refusal
// stopped the run), and that the files an earlier run left (rerun file,
// report, data files) and the run input file are as they were.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../support/child.h"
#include "../support/scratch.h"
#include "../support/textfiles.h"

namespace vsktest {

inline const std::string kFixtures = std::string(VSK_SOURCE_DIR) + "/tests/fixtures/";

inline std::vector<std::string> lines_of(const std::string& text) { return split_lines(text); }

// Where the console stops: after the reader's first two lines, after the
// stopping table, after the heading of the history loop, or after the
// heading and the rerun reader's line on a file of another version.
enum class Stage { Reader, Table, Loop, Rerun };

inline const std::string kReader = "          start in981\n          reading from input file     ";
inline const std::string kTable = "          end sec971\n";
inline const std::string kLoop = " status of calculation in %    particle histories\n";
inline const std::string kIncompatible = "     !!incompatible Velmora-SKAD version: no rerun!!\n";

// A progress line (10X,I5,15X,I10): blanks, a number in columns 11-15,
// blanks, a number in columns 31-40.
inline bool progress_line(const std::string& l) {
  auto number = [&l](std::size_t from, std::size_t n) {
    const std::string f = l.substr(from, n);
    const std::size_t d = f.find_first_not_of(' ');
    return d != std::string::npos && f.find_first_not_of("-0123456789", d) == std::string::npos;
  };
  return l.size() == 40 && l.substr(0, 10) == std::string(10, ' ') && number(10, 5) &&
         l.substr(15, 15) == std::string(15, ' ') && number(30, 10);
}

using Edits = std::vector<std::pair<int, std::string>>;  // line n replaced by the text

struct Case {
  const char* name;
  const char* stem;  // B10S or BF2O
  Edits edits;       // of the run input file
  std::string message;
  Stage stage;
  std::string control = "";  // another control line
};

class Refusals : public ::testing::Test {
 protected:
  // The earlier run's files, each with its own content.
  static std::vector<std::string> earlier_files(const std::string& stem) {
    return {stem + ".ST", stem + ".OUT", stem + ".1D1", stem + ".1D2", stem + ".2D1", stem + ".EA1"};
  }
  static void clean() {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
  }
  // The run input file of c.stem with the case's edits.
  static std::string edited_input(const Case& c) {
    std::vector<std::string> dat = lines_of(slurp(kFixtures + c.stem + ".DAT"));
    for (const auto& [n, text] : c.edits) dat.at(static_cast<std::size_t>(n - 1)) = text;
    return joined(dat);
  }
  static std::string control_of(const Case& c) {
    return c.control.empty() ? slurp(kFixtures + c.stem + ".IN") : c.control;
  }
  // An empty folder with the edited run input file of c.stem and the files
  // of an earlier run (the rerun file given, or a stand-in).
  static void prepare(const Case& c, const std::string& rerun = "") {
    clean();
    spit(std::string(c.stem) + ".DAT", edited_input(c));
    for (const auto& f : earlier_files(c.stem))
      spit(f, f == std::string(c.stem) + ".ST" && !rerun.empty() ? rerun : "earlier " + f + "\n");
  }
  // The refusal and what it left: the message, the status, the console up
  // to the stage, the earlier files and the run input file as they were.
  static void verify(const Case& c, const ChildResult& r, const std::string& rerun = "") {
    const std::string stem = c.stem;
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, c.message + "\n") << c.name;
    for (const auto& l : lines_of(r.out)) EXPECT_FALSE(progress_line(l)) << c.name << ": " << l;
    switch (c.stage) {
      case Stage::Reader:
        EXPECT_EQ(r.out, kReader + stem + ".DAT      \n") << c.name;
        break;
      case Stage::Table:
        EXPECT_TRUE(r.out.size() >= kTable.size() && r.out.ends_with(kTable)) << c.name << ":\n" << r.out;
        break;
      case Stage::Loop:
        EXPECT_TRUE(r.out.ends_with(kLoop)) << c.name << ":\n" << r.out;
        break;
      case Stage::Rerun:
        EXPECT_TRUE(r.out.ends_with(kLoop + kIncompatible)) << c.name << ":\n" << r.out;
        break;
    }
    for (const auto& f : earlier_files(stem)) {
      const std::string want = f == stem + ".ST" && !rerun.empty() ? rerun : "earlier " + f + "\n";
      EXPECT_EQ(slurp(f), want) << c.name << ": " << f;
    }
    EXPECT_EQ(slurp(stem + ".DAT"), edited_input(c)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(stem + ".ST.tmp")) << c.name;
  }
  // Runs the simulator on the edited run input file of c.stem, with the
  // files of an earlier run in place.
  void check(const Case& c, const std::string& rerun = "") {
    prepare(c, rerun);
    verify(c, run_program(VSK981_PROGRAM, control_of(c)), rerun);
  }
  ScratchDir dir_;
};

}  // namespace vsktest
