// Fixed-column record module: every file and console line of vsk981, vsku04
// and zelkon is read and written through this interface.
//
// A record layout is the parenthesised item list used throughout the system,
// e.g. "(I5,2E10.3)", "(10X,'start in981')", "(7(E10.3,1X))". Layouts are
// parsed once (rec::layout caches them by their text) and reused.
//
// Files are connections named by integer unit numbers. Unit 5 is standard
// input and unit 6 standard output; both are always connected. Lines are
// written with a line feed; on input a carriage return before the line feed
// is part of the line end, so files saved with CR LF line ends read alike.
//
// Errors: every input/output fault throws rec::Error carrying the exact
// message ("file not found, unit 7, file X.DAT", ...). A field or free-form
// value that is not a number of its variable's kind also says where it
// stands: "input conversion error, unit 7, file X.DAT, line 12, columns
// 11-20: '1.0x'". A line longer than kLongestLine characters ends the read
// ("line longer than 1048576 characters, unit 7, file X.DAT"), so that an
// input without line ends cannot fill the memory. Only a program's main
// turns it into the console message (one line on standard error) and the
// failure exit status, through rec::run_program, after writing every pending
// line. Library code never exits by itself, so tests can assert on the message.
//
// Buffering: files are written in large blocks; standard output is written at
// the end of every write statement, so console lines appear as they are
// printed and always before a read from standard input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace rec {

// ---------------------------------------------------------------------------
// Fixed-length text: N characters, blank-padded on the right (the system's
// 12- and 14-character file names and similar text fields).
template <std::size_t N>
struct Text {
  std::array<char, N> c;

  Text() { c.fill(' '); }
  Text(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose
  Text(const char* s) : Text(std::string_view(s)) {}  // NOLINT

  void assign(std::string_view s) {
    c.fill(' ');
    for (std::size_t i = 0; i < N && i < s.size(); ++i) c[i] = s[i];
  }
  static constexpr std::size_t size() { return N; }
  std::string_view view() const { return {c.data(), N}; }
  // The text without its trailing blanks (a file name as the file system sees it).
  std::string_view trimmed() const {
    std::size_t n = N;
    while (n > 0 && c[n - 1] == ' ') --n;
    return {c.data(), n};
  }
  bool operator==(const Text&) const = default;
};

// ---------------------------------------------------------------------------
// Errors.
// A text with its control characters but the line end (a NUL byte or a tab in
// a file name, say) shown as \xNN, so that the message names what it names
// visibly and is not cut at a NUL.
std::string visible(std::string_view text);

// An error; its message is kept visible().
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(visible(message)) {}
};

// Throws rec::Error with the message as given (for a program's own refusals
// of input, e.g. a table overflow; the message names what was refused).
[[noreturn]] void fail(const std::string& message);

// Runs a program body: returns 0 after a normal end (including rec::stop),
// or, when the body throws rec::Error (or any other std::exception, such as a
// malformed layout), writes every pending line of every connection, prints
// the message on standard error and returns the failure status. Every
// connection is closed in both cases; a file that cannot be written at the
// close makes a normal end fail too.
int run_program(void (*body)());

// The normal stop: closes every connection and ends the program, status 0,
// printing nothing. Inside run_program it unwinds to it (do not catch (...)
// around code that may stop).
[[noreturn]] void stop();

inline constexpr int kFailureStatus = 1;

// The longest line a sequential read takes (without its line end), far
// beyond the 80 characters of the longest record the programs read.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// ---------------------------------------------------------------------------
// Layouts.
class Layout {
 public:
  explicit Layout(std::string_view text);  // throws std::invalid_argument on a malformed layout
  ~Layout();
  Layout(Layout&&) noexcept;
  Layout& operator=(Layout&&) noexcept;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  std::string_view text() const;
  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// The parsed layout of this text, parsed on first use and cached for the run.
const Layout& layout(std::string_view text);

// ---------------------------------------------------------------------------
// Connections.
inline constexpr int kStdin = 5;
inline constexpr int kStdout = 6;

enum class Status { Old, New, Unknown };

// Sequential formatted file. Trailing blanks of the name are not part of it;
// a name of blanks only is an error ("blank file name, unit 7"). Opening a
// unit that is still connected closes the earlier connection first (also for
// the same name: with Unknown the next write then starts the file again).
// A file that may only be read is connected for reading.
void open(int unit, std::string_view name, Status status);
// Formatted direct-access file of records of recl characters, each followed
// by a line feed; record n starts at byte (n-1)*(recl+1).
void open_direct(int unit, std::string_view name, Status status, int recl);
void close(int unit);
bool is_open(int unit);
// Closes every connection to a file (standard input and output stay
// connected), writing what is buffered; the first failure is thrown after
// all are closed.
void close_all();

// ---------------------------------------------------------------------------
// Files judged before they are opened. None of these creates, opens,
// truncates or changes a file.
//
// Refuses a name that open(unit, name, status) and the writes after it could
// not make into a file, with the error the open or the first write would
// end in: "open failure, unit N, file NAME" when the folder is missing, is
// no folder or takes no new files, when the name is a folder or an existing
// file that is not a regular file that can be written from its start, or
// when the file or folder lies on a file system mounted read-only (which
// stops root too) or on one of the kernel's interface file systems (/proc,
// /sys and the like); "cannot overwrite existing file" for status New and
// an existing name; "file not found" for status Old and a missing one.
void check_writable(int unit, std::string_view name, Status status);
// Refuses a name that a finished file (made in the same folder) cannot be
// renamed to: a folder, or an existing entry other than a regular file or a
// link (which the rename replaces itself), an immutable or append-only file,
// or a folder that takes no new files or is itself immutable or append-only
// ("open failure, unit N, file NAME").
void check_replaceable(int unit, std::string_view name);
// Whether two names are one file: the same name (trailing blanks aside), the
// same device and inode for names of existing files (a link, "./" before the
// name), or the same last name in the same folder for files not yet made.
bool same_file(std::string_view a, std::string_view b);
// Whether an existing file of this name is the file connected to the unit
// (unit 5: standard input, whatever it was redirected from).
bool same_file(int unit, std::string_view name);

// ---------------------------------------------------------------------------
// Values and variables of a transfer.
//
// Output values: integers (int, int16_t, long within int range), 8-byte
// reals, texts (std::string_view, const char*, std::string, rec::Text<N>;
// Aw writes the first w characters, a shorter text blank-padded on the
// right), and contiguous runs of them (arrays, std::array, std::span).
// Input variables: int&, int16_t&, double&, std::string& (receives exactly
// the w characters of the field), rec::Text<N>& (the field's characters,
// then blanks), and runs of int, int16_t or double.
// A value or variable of another kind than its item is an error
// ("format/variable-type mismatch").

class Out {
 public:
  enum class Kind { Int, Real, Text };
  Out(int v) : kind_(Kind::Int), i_(v) {}                    // NOLINT
  Out(std::int16_t v) : kind_(Kind::Int), i_(v) {}           // NOLINT
  Out(long v) : kind_(Kind::Int), i_(v) {}                   // NOLINT
  Out(double v) : kind_(Kind::Real), d_(v) {}                // NOLINT
  Out(std::string_view s) : kind_(Kind::Text), s_(s) {}      // NOLINT
  Out(const char* s) : kind_(Kind::Text), s_(s) {}           // NOLINT
  Out(const std::string& s) : kind_(Kind::Text), s_(s) {}    // NOLINT
  template <std::size_t N>
  Out(const Text<N>& t) : kind_(Kind::Text), s_(t.view()) {}  // NOLINT

  Kind kind() const { return kind_; }
  long integer() const { return i_; }
  double real() const { return d_; }
  std::string_view text() const { return s_; }

 private:
  Kind kind_;
  long i_ = 0;
  double d_ = 0.0;
  std::string_view s_;
};

class In {
 public:
  enum class Kind { Int, Int16, Real, Chars, String };
  In(int& v) : kind_(Kind::Int), p_(&v) {}                   // NOLINT
  In(std::int16_t& v) : kind_(Kind::Int16), p_(&v) {}        // NOLINT
  In(double& v) : kind_(Kind::Real), p_(&v) {}               // NOLINT
  In(std::string& s) : kind_(Kind::String), p_(&s) {}        // NOLINT
  template <std::size_t N>
  In(Text<N>& t) : kind_(Kind::Chars), p_(t.c.data()), n_(N) {}  // NOLINT

  Kind kind() const { return kind_; }
  void* ptr() const { return p_; }
  std::size_t chars() const { return n_; }

 private:
  Kind kind_;
  void* p_;
  std::size_t n_ = 0;
};

// ---------------------------------------------------------------------------
// Formatted sequential records, one value or variable at a time (for loops
// over tables). A Writer ends its last line with finish(); a Reader skips the
// rest of its last line with finish(). Both must be finished explicitly.
class Writer {
 public:
  Writer(int unit, const Layout& layout);
  Writer(int unit, std::string_view layout_text) : Writer(unit, layout(layout_text)) {}
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Writer& put(const Out& v);
  template <class T, std::size_t E>
  Writer& put(std::span<T, E> run) {
    for (const auto& x : run) put(Out(x));
    return *this;
  }
  void finish();

  struct State;

 private:
  std::unique_ptr<State> st_;
};

class Reader {
 public:
  Reader(int unit, const Layout& layout);
  Reader(int unit, std::string_view layout_text) : Reader(unit, layout(layout_text)) {}
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  Reader& get(const In& v);
  template <class T, std::size_t E>
  Reader& get(std::span<T, E> run) {
    for (auto& x : run) get(In(x));
    return *this;
  }
  void finish();

  struct State;

 private:
  std::unique_ptr<State> st_;
};

namespace detail {
template <class W, class A>
void feed_out(W& w, A&& a) {
  using D = std::remove_cvref_t<A>;
  if constexpr (requires { std::span(a); } && !std::is_same_v<D, std::string> &&
                !std::is_convertible_v<A, std::string_view>) {
    w.put(std::span(a));
  } else {
    w.put(Out(a));
  }
}
template <class R, class A>
void feed_in(R& r, A&& a) {
  using D = std::remove_cvref_t<A>;
  if constexpr (requires { std::span(a); } && !std::is_same_v<D, std::string>) {
    r.get(std::span(a));
  } else {
    r.get(In(a));
  }
}
}  // namespace detail

// One write statement: rec::write(6, "(10X,'start in981')");
// rec::write(u, "(I5,2E10.3)", nat, z1, m1);
template <class... A>
void write(int unit, const Layout& l, A&&... args) {
  Writer w(unit, l);
  (detail::feed_out(w, std::forward<A>(args)), ...);
  w.finish();
}
template <class... A>
void write(int unit, std::string_view layout_text, A&&... args) {
  write(unit, layout(layout_text), std::forward<A>(args)...);
}

// One read statement: rec::read(u, "(I5,2E10.3)", nat, z1, m1);
template <class... A>
void read(int unit, const Layout& l, A&&... vars) {
  Reader r(unit, l);
  (detail::feed_in(r, std::forward<A>(vars)), ...);
  r.finish();
}
template <class... A>
void read(int unit, std::string_view layout_text, A&&... vars) {
  read(unit, layout(layout_text), std::forward<A>(vars)...);
}

// ---------------------------------------------------------------------------
// Direct-access records.
void write_direct(int unit, int recno, const Layout& l, std::span<const Out> values);
void read_direct(int unit, int recno, const Layout& l, std::span<const In> vars);

template <class... A>
void write_direct(int unit, int recno, std::string_view layout_text, A&&... args) {
  const Out v[] = {Out(args)..., Out(0)};
  write_direct(unit, recno, layout(layout_text), std::span<const Out>(v, sizeof...(A)));
}
template <class... A>
void read_direct(int unit, int recno, std::string_view layout_text, A&... vars) {
  const In v[] = {In(vars)...};
  read_direct(unit, recno, layout(layout_text), std::span<const In>(v, sizeof...(A)));
}
// The same with a layout held by the caller (records written inside a loop).
template <class... A>
void write_direct(int unit, int recno, const Layout& l, A&&... args) {
  const Out v[] = {Out(args)..., Out(0)};
  write_direct(unit, recno, l, std::span<const Out>(v, sizeof...(A)));
}
template <class... A>
void read_direct(int unit, int recno, const Layout& l, A&... vars) {
  const In v[] = {In(vars)...};
  read_direct(unit, recno, l, std::span<const In>(v, sizeof...(A)));
}

// ---------------------------------------------------------------------------
// Free-form (list-directed) reads and console writes.
enum class Outcome { Ok, End, Bad };
struct Ask {
  bool end = false;  // report the end of file as Outcome::End instead of stopping
  bool bad = false;  // report a malformed value as Outcome::Bad instead of stopping
};

Outcome read_free(int unit, Ask ask, std::span<const In> vars);
template <class... A>
Outcome read_free(int unit, Ask ask, A&... vars) {
  const In v[] = {In(vars)...};
  return read_free(unit, ask, std::span<const In>(v, sizeof...(A)));
}

// Free-form console line of 4-byte integers and 8-byte reals.
void write_free(int unit, std::span<const Out> values);
template <class... A>
void write_free(int unit, A&&... args) {
  const Out v[] = {Out(args)...};
  write_free(unit, std::span<const Out>(v, sizeof...(A)));
}

// Writes what is buffered on a unit (console lines before a long computation).
void flush(int unit);

// ---------------------------------------------------------------------------
// Reals that are not finite in files. Every real written by layout to a file
// (not to the console) that is NaN or an infinity is noted: the first one of
// each file, for up to kNotedFiles files, in the order they were written, so
// that a program can refuse to call such files a result.
struct NonFinite {
  int unit = 0;
  std::string file;    // the name the file was connected under
  bool direct = false; // a direct-access file: line is the record number
  long line = 0;       // line of the file (from 1), or record number
  int first = 0;       // columns of the field (from 1)
  int last = 0;
  std::string text;    // the field as written ("       NaN")
  std::string label;   // the literal text right before the field on its line, without the
                       // blanks around it ("" when a number or nothing comes before it)
};
inline constexpr int kNotedFiles = 16;
std::span<const NonFinite> nonfinite_written();
void forget_nonfinite();  // starts the notes afresh (tests)

// ---------------------------------------------------------------------------
// Number forms, for tests and for callers that build a field themselves.
// Each returns exactly w characters (asterisks when the value does not fit).
std::string format_i(long v, int w);
std::string format_f(double v, int w, int d);
std::string format_e(double v, int w, int d, char letter = 'E');

// Whether a value written in the field is read back from it as a number:
// Iw without asterisks; Ew.d a finite value that stays finite when rounded
// to d digits (a file written for another program must be readable there).
bool fits_i(long v, int w);
bool fits_e(double v, int w, int d);
// The value that a reader of the field takes from v written in Ew.d (v
// rounded to d digits), NaN when v does not fit.
double read_back_e(double v, int w, int d);

}  // namespace rec
