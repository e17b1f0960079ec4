// Connections of the record module: the file behind each unit number, its
// buffers and position, and the fatal errors that name the unit and file.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace rec::io {

class Connection {
 public:
  Connection(int unit, std::string name, int fd, bool direct, int recl);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  static Connection& standard_input();
  static Connection& standard_output();

  int unit() const { return unit_; }
  const std::string& name() const { return name_; }
  bool direct() const { return direct_; }
  int recl() const { return recl_; }
  bool is_stdout() const { return this == &standard_output(); }
  int descriptor() const { return fd_; }  // -1 once closed

  // Throws rec::Error "<condition>, unit <u>, file <name>".
  [[noreturn]] void fail(const char* condition) const;
  // The same, followed by where in the file the offending text stands:
  // "<condition>, unit <u>, file <name>, line <n>, columns <a>-<b>: '<text>'"
  // (columns counted from 1 in the line read last, lines from 1 from the
  // open, on standard input from the start of the program; for a
  // direct-access file the line is the record number; "column <a>" for one).
  [[noreturn]] void fail_at(const char* condition, std::size_t first, std::size_t last,
                            std::string_view text) const;

  // Sequential lines. The view stays valid until the next call of next_line.
  // A line read ends at its line feed, or at a carriage return just before it.
  // A line longer than rec::kLongestLine is an error, found after reading at
  // most that many characters and its line end, so the buffer stays bounded.
  void put_line(std::string_view line);
  long lines_put() const { return lines_put_; }  // lines written by put_line so far
  bool next_line(std::string_view& line);  // false at the end of the file

  // Direct-access records (without their line feed).
  void put_record(int recno, std::string_view line);
  std::string_view get_record(int recno);

  // Writes what is buffered. close() also ends the connection to the file.
  void flush();
  void close();

 private:
  enum class Mode { Idle, Reading, Writing };
  void begin_writing();
  void write_all(const char* p, std::size_t n, off_t at = -1);

  int unit_;
  std::string name_;
  int fd_;
  bool direct_;
  int recl_;
  Mode mode_ = Mode::Idle;
  long lines_put_ = 0;

  std::string out_;  // pending output (sequential lines, or direct records from out_at_)
  off_t out_at_ = 0;

  std::vector<char> in_;  // read-ahead of a sequential file
  std::size_t in_pos_ = 0, in_end_ = 0;
  bool at_end_ = false;
  off_t consumed_ = 0;  // file position of the first line not yet read
  long line_no_ = 0;    // the line (direct access: the record) read last
};

// A file name as the file system sees it: without its trailing blanks (the
// blank-padded text of a name field).
inline std::string_view file_name(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}
// The same for a file to be opened on the unit, which a name of blanks only
// cannot name ("blank file name, unit 7"). Opening a file and judging it
// before it is opened take the same path from its name.
std::string file_path(int unit, std::string_view name);

// The connection of a unit for a transfer; a unit that is not connected is an error.
Connection& connection(int unit);
// Writes every pending line of every connection (the fatal path).
void flush_all_quietly();

}  // namespace rec::io
