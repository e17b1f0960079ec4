// A scratch folder of the test process's own: entered when made, left and
// removed at the end, so that tests running at the same time (ctest -j) never
// share a file name.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace vsktest {

class ScratchDir {
 public:
  ScratchDir() : owner_(::getpid()) {
    dir_ = "scratch." + std::to_string(owner_);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    if (::getpid() != owner_) return;  // a forked child leaves the folder to its parent
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

 private:
  pid_t owner_;
  std::string dir_;
  std::filesystem::path old_;
};

}  // namespace vsktest
