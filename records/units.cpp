// Connections by unit number: open, close, buffered line and record
// transfer, and the program frame that turns errors into the fatal stop.
#include "records/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "records/records.h"

namespace rec {
namespace io {
namespace {

constexpr std::size_t kBuffer = 1 << 16;  // bytes gathered before a write to the file

std::map<int, std::unique_ptr<Connection>>& table() {
  static std::map<int, std::unique_ptr<Connection>> t;
  return t;
}

std::string message(const char* condition, int unit, std::string_view name) {
  std::string m(condition);
  m += ", unit ";
  m += std::to_string(unit);
  m += ", file ";
  m += name;
  return m;
}

// The condition of a line beyond the bound.
const std::string& too_long() {
  static const std::string m = "line longer than " + std::to_string(kLongestLine) + " characters";
  return m;
}

// The text of a field or value as a message shows it: a long free-form
// value cut after its first 80 characters. Its control characters (a tab, a
// NUL of a damaged file) show as \xNN, as everywhere in a message (Error).
std::string shown(std::string_view text) {
  constexpr std::size_t kShown = 80;
  std::string s(text.substr(0, kShown));
  if (text.size() > kShown) s += "...";
  return s;
}

// A carriage return before the line feed belongs to the line end (files
// saved with CR LF line ends); the line's text ends before it.
std::string_view without_carriage_return(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string file_path(int unit, std::string_view name) {
  std::string path(file_name(name));
  if (path.empty()) throw Error("blank file name, unit " + std::to_string(unit));
  return path;
}

Connection::Connection(int unit, std::string name, int fd, bool direct, int recl)
    : unit_(unit), name_(std::move(name)), fd_(fd), direct_(direct), recl_(recl) {}

Connection::~Connection() {
  try {
    flush();
  } catch (...) {
  }
  if (fd_ >= 0 && this != &standard_input() && this != &standard_output()) ::close(fd_);
}

Connection& Connection::standard_input() {
  static Connection c(kStdin, "stdin", 0, false, 0);
  return c;
}
Connection& Connection::standard_output() {
  static Connection c(kStdout, "stdout", 1, false, 0);
  return c;
}

void Connection::fail(const char* condition) const { throw Error(message(condition, unit_, name_)); }

void Connection::fail_at(const char* condition, std::size_t first, std::size_t last, std::string_view text) const {
  std::string m = message(condition, unit_, name_);
  m += ", line ";
  m += std::to_string(line_no_);
  m += first == last ? ", column " : ", columns ";
  m += std::to_string(first);
  if (first != last) m += '-' + std::to_string(last);
  m += ": '";
  m += shown(text);
  m += '\'';
  throw Error(m);
}

void Connection::write_all(const char* p, std::size_t n, off_t at) {
  while (n > 0) {
    ssize_t k = at < 0 ? ::write(fd_, p, n) : ::pwrite(fd_, p, n, at);
    if (k < 0) {
      if (errno == EINTR) continue;
      fail("error during write");
    }
    p += k;
    n -= static_cast<std::size_t>(k);
    if (at >= 0) at += k;
  }
}

void Connection::flush() {
  if (out_.empty() || fd_ < 0) return;
  // Cleared even when the write fails: a failure is reported once, not again at the close.
  struct Clear {
    std::string& s;
    ~Clear() { s.clear(); }
  } clear{out_};
  write_all(out_.data(), out_.size(), direct_ ? out_at_ : -1);
}

void Connection::begin_writing() {
  if (this == &standard_input()) fail("error during write");
  if (mode_ == Mode::Writing) return;
  if (this != &standard_output()) {
    // The file ends after the last line written: cut it at the current position.
    off_t at = mode_ == Mode::Reading ? consumed_ : 0;
    struct stat st;
    bool regular = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && (::ftruncate(fd_, at) != 0 || ::lseek(fd_, at, SEEK_SET) < 0))
      fail("error during write");
    in_pos_ = in_end_ = 0;
  }
  mode_ = Mode::Writing;
}

void Connection::put_line(std::string_view line) {
  if (direct_) fail("sequential-access I/O to unit open for direct access");
  begin_writing();
  out_.append(line);
  out_ += '\n';
  ++lines_put_;
  if (out_.size() >= kBuffer) flush();
}

bool Connection::next_line(std::string_view& line) {
  if (direct_) fail("sequential-access I/O to unit open for direct access");
  if (this == &standard_output()) fail("error during read");
  if (this == &standard_input()) standard_output().flush();  // the prompt before the answer
  if (mode_ == Mode::Writing) {
    flush();
    at_end_ = true;  // the file ends after the last line written
    off_t here = ::lseek(fd_, 0, SEEK_CUR);
    if (here >= 0) consumed_ = here;  // a later write goes on from there
    in_pos_ = in_end_ = 0;
  }
  mode_ = Mode::Reading;
  std::size_t scanned = 0;
  while (true) {
    char* b = in_.data();
    std::size_t avail = in_end_ - in_pos_;
    if (avail > scanned) {
      const void* nl = std::memchr(b + in_pos_ + scanned, '\n', avail - scanned);
      if (nl) {
        std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - (b + in_pos_));
        line = without_carriage_return(std::string_view(b + in_pos_, len));
        ++line_no_;
        if (line.size() > kLongestLine) fail(too_long().c_str());
        in_pos_ += len + 1;
        consumed_ += static_cast<off_t>(len + 1);
        return true;
      }
      scanned = avail;
    }
    if (at_end_) {
      if (avail == 0) return false;
      line = without_carriage_return(std::string_view(b + in_pos_, avail));  // a last line without its line feed
      ++line_no_;
      if (line.size() > kLongestLine) fail(too_long().c_str());
      in_pos_ = in_end_;
      consumed_ += static_cast<off_t>(avail);
      return true;
    }
    // No line end within the longest line, its carriage return and the
    // character after it: the line is too long whatever follows, and is not
    // read on (an input without line ends, such as /dev/zero, would fill the
    // memory).
    if (avail > kLongestLine + 1) {
      ++line_no_;
      fail(too_long().c_str());
    }
    if (in_pos_ > 0) {
      std::memmove(b, b + in_pos_, avail);
      in_pos_ = 0;
      in_end_ = avail;
    }
    if (in_.size() < kBuffer) in_.resize(kBuffer);
    if (in_end_ == in_.size()) in_.resize(in_.size() * 2);  // a line longer than the buffer
    b = in_.data();
    ssize_t k = ::read(fd_, b + in_end_, in_.size() - in_end_);
    if (k < 0) {
      if (errno == EINTR) continue;
      fail("error during read");
    }
    if (k == 0) at_end_ = true;
    in_end_ += static_cast<std::size_t>(k);
  }
}

void Connection::put_record(int recno, std::string_view line) {
  if (!direct_) fail("direct-access I/O to unit open for sequential access");
  if (recno < 1) fail("attempt to access non-existent record");
  if (line.size() > static_cast<std::size_t>(recl_)) fail("output statement overflows record");
  off_t at = static_cast<off_t>(recno - 1) * (recl_ + 1);
  if (!out_.empty() && at != out_at_ + static_cast<off_t>(out_.size())) flush();
  if (out_.empty()) out_at_ = at;
  out_.append(line);
  out_.append(static_cast<std::size_t>(recl_) - line.size(), ' ');
  out_ += '\n';
  if (out_.size() >= kBuffer) flush();
}

std::string_view Connection::get_record(int recno) {
  if (!direct_) fail("direct-access I/O to unit open for sequential access");
  if (recno < 1) fail("attempt to access non-existent record");
  flush();
  in_.resize(static_cast<std::size_t>(recl_));
  off_t at = static_cast<off_t>(recno - 1) * (recl_ + 1);
  std::size_t got = 0;
  while (got < in_.size()) {
    ssize_t k = ::pread(fd_, in_.data() + got, in_.size() - got, at + static_cast<off_t>(got));
    if (k < 0) {
      if (errno == EINTR) continue;
      fail("error during read");
    }
    if (k == 0) fail("attempt to access non-existent record");
    got += static_cast<std::size_t>(k);
  }
  line_no_ = recno;
  return {in_.data(), in_.size()};
}

void Connection::close() {
  flush();
  if (fd_ >= 0 && this != &standard_input() && this != &standard_output()) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail("error during write");
  }
}

Connection& connection(int unit) {
  auto& t = table();
  auto it = t.find(unit);
  if (it != t.end()) return *it->second;
  if (unit == kStdin) return Connection::standard_input();
  if (unit == kStdout) return Connection::standard_output();
  throw Error("unit not connected, unit " + std::to_string(unit));
}

void flush_all_quietly() {
  for (auto& [u, c] : table()) {
    try {
      c->flush();
    } catch (...) {
    }
  }
  try {
    Connection::standard_output().flush();
  } catch (...) {
  }
}

namespace {

// Closes every connection to a file; the first failure is kept in `first`.
void close_files(std::string& first) {
  auto& t = table();
  while (!t.empty()) {
    auto c = std::move(t.begin()->second);
    t.erase(t.begin());
    try {
      c->close();
    } catch (const Error& e) {
      if (first.empty()) first = e.what();
    }
  }
}

// Closes every connection and writes what standard output holds; the first
// failure is thrown after all are closed.
void close_all() {
  std::string first;
  close_files(first);
  try {
    Connection::standard_output().flush();
  } catch (const Error& e) {
    if (first.empty()) first = e.what();
  }
  if (!first.empty()) throw Error(first);
}

void open_unit(int unit, std::string_view name, Status status, bool direct, int recl) {
  close(unit);
  const std::string path = file_path(unit, name);
  int fd = -1;
  int err = ENOENT;
  if (path.find('\0') == std::string::npos) {
    int flags = O_RDWR | O_CLOEXEC;
    if (status == Status::New) flags |= O_CREAT | O_EXCL;
    if (status == Status::Unknown) flags |= O_CREAT;
    fd = ::open(path.c_str(), flags, 0666);
    err = errno;
    // A file that may only be read (the coefficient tables) is read through a
    // read-only connection; a write to it then fails.
    if (fd < 0 && status != Status::New && (err == EACCES || err == EROFS)) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      err = errno;
    }
  }
  if (fd >= 0 && fd <= 2) {
    // Standard input, output or error was closed when the program started:
    // keep files off those descriptors so the standard units stay apart.
    int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    err = errno;
    ::close(fd);
    fd = high;
  }
  if (fd < 0) {
    const char* condition = "open failure";
    if (status == Status::Old && err == ENOENT) condition = "file not found";
    if (status == Status::New && err == EEXIST) condition = "cannot overwrite existing file";
    throw Error(message(condition, unit, path));
  }
  table()[unit] = std::make_unique<Connection>(unit, path, fd, direct, recl);
}

int g_depth = 0;  // run_program frames active
struct StopRequest {};

}  // namespace
}  // namespace io

void open(int unit, std::string_view name, Status status) {
  io::open_unit(unit, name, status, false, 0);
}

void open_direct(int unit, std::string_view name, Status status, int recl) {
  if (recl < 1) throw std::invalid_argument("record length below 1, unit " + std::to_string(unit));
  io::open_unit(unit, name, status, true, recl);
}

void close(int unit) {
  auto& t = io::table();
  auto it = t.find(unit);
  if (it == t.end()) return;  // standard units stay connected; others were not
  auto c = std::move(it->second);
  t.erase(it);
  c->close();
}

void close_all() {
  std::string first;
  io::close_files(first);
  if (!first.empty()) throw Error(first);
}

bool is_open(int unit) {
  return unit == kStdin || unit == kStdout || io::table().count(unit) != 0;
}

void flush(int unit) {
  if (is_open(unit)) io::connection(unit).flush();
}

void fail(const std::string& message) { throw Error(message); }

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n') || u == 0x7f) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int run_program(void (*body)()) {
  ++io::g_depth;
  struct Frame {
    ~Frame() { --io::g_depth; }
  } frame;
  std::string what;
  try {
    try {
      body();
    } catch (const io::StopRequest&) {
    }
    io::close_all();
    return 0;
  } catch (const std::exception& e) {
    what = e.what();
  }
  // Every line written so far reaches its file before the message.
  io::flush_all_quietly();
  try {
    io::close_all();
  } catch (...) {
  }
  what += '\n';
  ssize_t k = ::write(2, what.data(), what.size());
  (void)k;
  return kFailureStatus;
}

void stop() {
  if (io::g_depth > 0) throw io::StopRequest{};
  // Outside a program frame: end the process here, as the frame would.
  try {
    io::close_all();
  } catch (const std::exception& e) {
    std::string what = std::string(e.what()) + '\n';
    ssize_t k = ::write(2, what.data(), what.size());
    (void)k;
    std::_Exit(kFailureStatus);
  }
  std::exit(0);
}

}  // namespace rec
