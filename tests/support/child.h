// Runs a piece of a program in a child process with a given standard input
// and captures its standard output, standard error and exit status, so that
// tests can check fatal stops (message and status) and console dialogs
// byte for byte.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace vsktest {

// AddressSanitizer reserves far more address space for its shadow memory
// than any limit a test sets; there the limit is left out and only the
// resident size tells.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Limits the address space of this process to bytes (not under
// AddressSanitizer): an allocation beyond it fails at once.
inline bool limit_address_space(std::size_t bytes) {
  if (kAddressSanitizer) return true;
  const struct rlimit lim = {bytes, bytes};
  return ::setrlimit(RLIMIT_AS, &lim) == 0;
}

struct ChildResult {
  int status = -1;  // exit status, or -1 when the child did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
  long peak_kib = 0;  // the child's largest resident size in KiB (before an exec too)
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
// The child reads the input text, or with input_fd 0 or above that
// descriptor (a device, a pipe).
template <class Child>
ChildResult run(std::string_view input, Child child, int input_fd = -1) {
  const std::string tag = "child." + std::to_string(::getpid());
  const std::string in = tag + ".in", out = tag + ".out", err = tag + ".err";
  if (input_fd < 0) spit(in, input);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int fi = input_fd >= 0 ? input_fd : ::open(in.c_str(), O_RDONLY);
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
  struct rusage use = {};
  if (pid > 0 && ::wait4(pid, &ws, 0, &use) == pid && WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
  r.peak_kib = use.ru_maxrss;
  r.out = slurp(out);
  r.err = slurp(err);
  if (input_fd < 0) std::remove(in.c_str());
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

// The program (no arguments) in place of this process (a child of a test);
// in a build for another processor through the emulator that runs its
// programs. Returns (127) only when it cannot be started.
inline int exec_program(const std::string& path) {
#ifdef VSK_TEST_EMULATOR
  ::execlp(VSK_TEST_EMULATOR, VSK_TEST_EMULATOR, path.c_str(), static_cast<char*>(nullptr));
#else
  ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
#endif
  return 127;
}

// Runs a program (no arguments) with the given standard input.
inline ChildResult run_program(const std::string& path, std::string_view input = {}) {
  return detail::run(input, [&]() -> int { return exec_program(path); });
}

// Runs a program (no arguments) with its standard input read from the
// descriptor input (/dev/zero, a pipe); with memory above 0 its address
// space is limited to that many bytes, so that a program that reads without
// bound fails at once instead of filling the machine.
inline ChildResult run_program_on(const std::string& path, int input, std::size_t memory = 0) {
  return detail::run(
      {},
      [&]() -> int {
        if (memory > 0 && !limit_address_space(memory)) return 126;
        return exec_program(path);
      },
      input);
}

}  // namespace vsktest
