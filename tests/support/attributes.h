// Inode attributes that stop root too: an immutable file or folder, an
// append-only file or folder. Set for the life of an object and cleared at
// its end, so that the scratch folder can be removed; setting one needs a
// file system that keeps them and the right to set them
// (CAP_LINUX_IMMUTABLE), else the test that needs it is skipped.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace vsktest {

class Attribute {
 public:
  // flag: FS_IMMUTABLE_FL or FS_APPEND_FL.
  Attribute(std::string path, int flag) : path_(std::move(path)), flag_(flag) { ok_ = set(true); }
  ~Attribute() {
    if (ok_) set(false);
  }
  Attribute(const Attribute&) = delete;
  Attribute& operator=(const Attribute&) = delete;
  bool ok() const { return ok_; }

 private:
  bool set(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | flag_) : (flags & ~flag_);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }
  std::string path_;
  int flag_;
  bool ok_ = false;
};

}  // namespace vsktest
