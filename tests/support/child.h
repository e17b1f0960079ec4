// Runs a piece of a program in a child process with a given standard input
// and captures its standard output, standard error and exit status, so that
// tests can check fatal stops (message and status) and console dialogs
// byte for byte.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace vsktest {

struct ChildResult {
  int status = -1;  // exit status, or -1 when the child did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void spit(const std::string& path, std::string_view text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace detail {
template <class Child>
ChildResult run(std::string_view input, Child child) {
  const std::string tag = "child." + std::to_string(::getpid());
  const std::string in = tag + ".in", out = tag + ".out", err = tag + ".err";
  spit(in, input);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int fi = ::open(in.c_str(), O_RDONLY);
    int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fi < 0 || fo < 0 || fe < 0) ::_exit(127);
    ::dup2(fi, 0);
    ::dup2(fo, 1);
    ::dup2(fe, 2);
    ::_exit(child());
  }
  ChildResult r;
  int ws = 0;
  if (pid > 0 && ::waitpid(pid, &ws, 0) == pid && WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
  r.out = slurp(out);
  r.err = slurp(err);
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}
}  // namespace detail

// Runs f() in a forked child (the test process's state as it is now) and
// returns what it printed and the status it returned.
template <class F>
ChildResult run_in_child(F f, std::string_view input = {}) {
  return detail::run(input, [&]() -> int { return f(); });
}

// Runs a program (no arguments) with the given standard input; in a build
// for another processor through the emulator that runs its programs.
inline ChildResult run_program(const std::string& path, std::string_view input = {}) {
  return detail::run(input, [&]() -> int {
#ifdef VSK_TEST_EMULATOR
    ::execlp(VSK_TEST_EMULATOR, VSK_TEST_EMULATOR, path.c_str(), static_cast<char*>(nullptr));
#else
    ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
#endif
    return 127;
  });
}

}  // namespace vsktest
