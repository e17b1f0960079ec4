// File systems that a test needs and a machine rarely offers (one mounted
// read-only, one that is full), made in a mount namespace of the calling
// process's own: a forked child enters it, mounts what the case needs and
// then runs the code or program under test. The mounts vanish with the
// child; nothing outside it sees them.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace vsktest {

// Status a child returns when it may not make mounts of its own (no
// privilege and no user namespaces): the test is then skipped.
inline constexpr int kNoMounts = 77;

namespace detail {
inline bool write_text(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}
}  // namespace detail

// Enters a mount namespace of the process's own (as root, or as root of a
// user namespace of its own), its mounts private to it. False when neither
// is allowed.
inline bool own_mounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    detail::write_text("/proc/self/setgroups", "deny");
    if (!detail::write_text("/proc/self/uid_map", "0 " + uid + " 1") ||
        !detail::write_text("/proc/self/gid_map", "0 " + gid + " 1"))
      return false;
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// The folder, as it is, mounted again read-only over itself.
inline bool read_only(const std::string& dir) {
  return ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// An empty file system of `bytes` bytes over the folder: a write beyond
// them fails with "no space left on device".
inline bool small_file_system(const std::string& dir, long bytes) {
  const std::string size = "size=" + std::to_string(bytes);
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

}  // namespace vsktest
