// Files judged before they are opened: whether the file system would take a
// file of a name, and whether two names (or a name and a connected unit) are
// one file. Nothing here creates, opens or changes a file.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "records/records.h"
#include "records/units.h"

namespace rec {
namespace {

std::string trimmed(std::string_view name) { return std::string(io::file_name(name)); }

[[noreturn]] void refuse(const char* condition, int unit, const std::string& path) {
  throw Error(std::string(condition) + ", unit " + std::to_string(unit) + ", file " + path);
}

// The folder a name lies in: "." for a name without a slash.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// File systems whose entries are the kernel's interfaces, not files: what a
// run wrote there would change the system or be refused part way.
bool kernel_interface(const struct statfs& fs) {
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case RDTGROUP_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case NSFS_MAGIC:
    case HUGETLBFS_MAGIC:  // takes new files, but no write into them
      return true;
    default:
      return false;
  }
}

// Whether the file system that holds path takes writes: not mounted
// read-only (which stops root too) and not one of the kernel's interfaces.
bool takes_writes(const std::string& path) {
  struct statvfs v;
  if (::statvfs(path.c_str(), &v) != 0 || (v.f_flag & ST_RDONLY) != 0) return false;
  struct statfs f;
  return ::statfs(path.c_str(), &f) == 0 && !kernel_interface(f);
}

// Whether this process may do `what` (W_OK, X_OK) to path, judged with its
// effective ids as an open would be (root passes the permission bits, not
// an immutable file or folder).
bool may(const std::string& path, int what) { return ::faccessat(AT_FDCWD, path.c_str(), what, AT_EACCESS) == 0; }

// A folder in which a new file can be made.
bool takes_new_files(const std::string& folder) {
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && may(folder, W_OK | X_OK) && takes_writes(folder);
}

// Whether an entry carries the immutable or the append-only attribute, which
// stop root too: such a file cannot be rewritten, replaced or removed, and
// such a folder lets none of its entries be replaced, renamed or removed.
bool kept(const struct statx& sx) {
  return (sx.stx_attributes_mask & sx.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0;
}
// The same by name; follow: a link is judged by what it names, else by itself.
bool kept_by_attributes(const std::string& path, bool follow) {
  struct statx sx;
  return ::statx(AT_FDCWD, path.c_str(), follow ? 0 : AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) == 0 && kept(sx);
}

// An existing regular file that can be written from its start (an
// append-only file cannot, whatever the permission bits say).
bool writable_regular_file(const std::string& path) {
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE, &sx) != 0 || !S_ISREG(sx.stx_mode) || kept(sx)) return false;
  return may(path, W_OK) && takes_writes(path);
}

// The name an open that creates a missing file makes: the name itself, or,
// for a symbolic link to a missing file, the file the link names (followed
// as the kernel follows it, up to its limit of 40 links). Empty when the
// links do not end.
std::string created_name(std::string path) {
  for (int links = 0; links <= 40; ++links) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : folder_of(path) + "/" + target;
  }
  return {};
}

// Where a file is: its device and inode when it exists, otherwise its folder's
// and its last name (the file an open would make there).
struct Place {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string leaf;  // empty for an existing file
  bool operator==(const Place&) const = default;
};

std::optional<Place> place_of(const std::string& name) {
  if (name.find('\0') != std::string::npos) return std::nullopt;
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) return Place{st.st_dev, st.st_ino, {}};
  if (errno != ENOENT) return std::nullopt;
  const std::string made = created_name(name);
  if (made.empty() || made.back() == '/') return std::nullopt;
  if (::stat(folder_of(made).c_str(), &st) != 0) return std::nullopt;
  return Place{st.st_dev, st.st_ino, made.substr(made.find_last_of('/') + 1)};
}

}  // namespace

void check_writable(int unit, std::string_view name, Status status) {
  const std::string path = io::file_path(unit, name);
  if (path.find('\0') != std::string::npos) refuse("open failure", unit, path);
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && status == Status::New)
    refuse("cannot overwrite existing file", unit, path);  // a link to a missing file too
  if (::stat(path.c_str(), &st) == 0) {
    if (!writable_regular_file(path)) refuse("open failure", unit, path);
    return;
  }
  if (errno != ENOENT) refuse("open failure", unit, path);  // a part of the name is no folder, or cannot be searched
  if (status == Status::Old) refuse("file not found", unit, path);
  const std::string made = created_name(path);
  if (made.empty() || made.back() == '/' || !takes_new_files(folder_of(made))) refuse("open failure", unit, path);
}

void check_replaceable(int unit, std::string_view name) {
  const std::string path = io::file_path(unit, name);
  if (path.find('\0') != std::string::npos || path.back() == '/') refuse("open failure", unit, path);
  struct stat st;
  // The rename replaces a link itself, not the file it names; an immutable
  // or append-only file it cannot replace, nor any entry of an immutable or
  // append-only folder (the folder takes the new file, but not its rename).
  if (::lstat(path.c_str(), &st) == 0 &&
      ((!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) || kept_by_attributes(path, false)))
    refuse("open failure", unit, path);
  const std::string folder = folder_of(path);
  if (!takes_new_files(folder) || kept_by_attributes(folder, true)) refuse("open failure", unit, path);
}

bool same_file(std::string_view a, std::string_view b) {
  const std::string x = trimmed(a), y = trimmed(b);
  if (x == y) return true;
  const auto p = place_of(x), q = place_of(y);
  return p && q && *p == *q;
}

bool same_file(int unit, std::string_view name) {
  if (!is_open(unit)) return false;
  const std::string path = trimmed(name);
  if (path.find('\0') != std::string::npos) return false;
  struct stat a, b;
  return ::fstat(io::connection(unit).descriptor(), &a) == 0 && ::stat(path.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace rec
