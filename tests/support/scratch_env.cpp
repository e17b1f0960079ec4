// Linked into a test program, this runs all of its tests inside a scratch
// folder of the process's own (ctest starts every test in a process of its
// own, so tests run side by side never meet in one folder).
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/scratch.h"

namespace {

class InScratchDir : public ::testing::Environment {
 public:
  void SetUp() override { dir_ = std::make_unique<vsktest::ScratchDir>(); }
  void TearDown() override { dir_.reset(); }

 private:
  std::unique_ptr<vsktest::ScratchDir> dir_;
};

[[maybe_unused]] ::testing::Environment* const kScratch =
    ::testing::AddGlobalTestEnvironment(new InScratchDir);

}  // namespace
