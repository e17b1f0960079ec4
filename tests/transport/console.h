// Captures what a piece of the simulation prints on the console (unit 6),
// in the test process itself, so that the state it leaves can be checked
// beside its lines.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/records.h"

namespace vsktest {

template <class F>
std::string console(F f) {
  rec::flush(rec::kStdout);
  std::fflush(stdout);
  const int saved = ::dup(1);
  // ctest runs the cases of one test program side by side in one folder.
  const std::string name = "console" + std::to_string(::getpid()) + ".txt";
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(fd, 1);
  ::close(fd);
  f();
  rec::flush(rec::kStdout);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  in.close();
  std::remove(name.c_str());
  return s.str();
}

// The numbers of a free-form console line, in order.
inline std::vector<double> numbers(const std::string& line) {
  std::istringstream s(line);
  std::vector<double> v;
  double x;
  while (s >> x) v.push_back(x);
  return v;
}

}  // namespace vsktest
