// The converter refuses an output file that is its input file (the same
// name, or another name of the same file: ./, a hard or a symbolic link),
// at the answer that names it, before anything is read or written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "records/records.h"
#include "tests/zelkon/convert.h"

namespace {

using SameFile = zktest::InOwnFolder;

const char* kProfile =
    "    0    2 0.500E+02\n"
    " 0.600E+00\n"
    " 0.400E+00\n";

TEST_F(SameFile, OutputFileThatIsTheInputFileIsRefused) {
  vsktest::spit("p.1D1", kProfile);
  std::remove("hard.1D1");
  std::remove("soft.1D1");
  ASSERT_EQ(::link("p.1D1", "hard.1D1"), 0);
  ASSERT_EQ(::symlink("p.1D1", "soft.1D1"), 0);
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"p.1D1", "p.1D1"},
      {"p.1D1", "p.1D1   "},
      {"p.1D1", "./p.1D1"},
      {"./p.1D1", "p.1D1"},
      {"p.1D1", "hard.1D1"},
      {"p.1D1", "soft.1D1"},
      {"soft.1D1", "hard.1D1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " to " + c.output);
    std::string out = c.output;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    const auto r = vsktest::run_program(ZELKON_PROGRAM, std::string(c.input) + "\n" + c.output + "\n1\n0\n1e15\n");
    EXPECT_EQ(r.status, rec::kFailureStatus);
    EXPECT_EQ(r.err, "the output data file " + out + " and the input data file " + c.input +
                         " are one file: the converted profile would replace the profile it is made from\n");
    EXPECT_EQ(r.out, zktest::kAskNames);
    EXPECT_EQ(vsktest::slurp("p.1D1"), kProfile);
  }
  // Another file of the same content is another file.
  vsktest::spit("q.1D1", kProfile);
  const auto r = vsktest::run_program(ZELKON_PROGRAM, "p.1D1\nq.1D1\n1\n0\n1e15\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(vsktest::slurp("p.1D1"), kProfile);
  EXPECT_NE(vsktest::slurp("q.1D1"), kProfile);
}

}  // namespace
