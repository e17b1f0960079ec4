// Transfers: formatted records by layout (sequential and direct access),
// free-form reads and free-form console lines.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "records/forms.h"
#include "records/layout_impl.h"
#include "records/units.h"

namespace rec {
namespace {

[[noreturn]] void mismatch(const io::Connection& c) { c.fail("format/variable-type mismatch"); }

// Stores an integer into an integer variable (4 or 2 bytes on every data
// model); false when it does not fit.
static_assert(sizeof(int) == 4, "integer variables are 4-byte integers");
bool store_int(const In& v, std::int64_t x) {
  if (v.kind() == In::Kind::Int) {
    if (x < INT32_MIN || x > INT32_MAX) return false;
    *static_cast<int*>(v.ptr()) = static_cast<int>(x);
    return true;
  }
  if (x < INT16_MIN || x > INT16_MAX) return false;
  *static_cast<std::int16_t*>(v.ptr()) = static_cast<std::int16_t>(x);
  return true;
}

bool is_int(const In& v) { return v.kind() == In::Kind::Int || v.kind() == In::Kind::Int16; }

// The reals that are not finite, first per file.
struct NonFiniteNotes {
  NonFinite note[kNotedFiles];
  int n = 0;
};
NonFiniteNotes& notes() {
  static NonFiniteNotes s;
  return s;
}

// Transfer states are made for every write or read statement; their memory
// and line buffers are kept for the next statement instead of going back to
// the heap each time.
template <class T>
struct Recycled {
  static void* operator new(std::size_t n) {
    auto& f = free_blocks();
    if (f.empty()) return ::operator new(n);
    void* p = f.back();
    f.pop_back();
    return p;
  }
  static void operator delete(void* p) { free_blocks().push_back(p); }
  static std::vector<void*>& free_blocks() {
    static auto* f = new std::vector<void*>;  // lives to the end of the process
    return *f;
  }
};

class LineBuffer {
 public:
  LineBuffer() {
    auto& s = spare();
    if (!s.empty()) {
      text_ = std::move(s.back());
      s.pop_back();
    } else {
      text_.reserve(160);
    }
  }
  ~LineBuffer() {
    text_.clear();
    spare().push_back(std::move(text_));
  }
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  std::string& text() { return text_; }

 private:
  static std::vector<std::string>& spare() {
    static auto* s = new std::vector<std::string>;  // lives to the end of the process
    return *s;
  }
  std::string text_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Output by layout.

struct Writer::State : Recycled<Writer::State> {
  io::Connection* c = nullptr;
  const Layout::Impl* L = nullptr;
  std::size_t pos = 0;  // next item
  LineBuffer buffer;
  std::string& line = buffer.text();  // the line being built
  std::size_t col = 0;  // current column (0-based); at or beyond line.size()
  int recno = 0;        // direct access: record of the current line; 0 for sequential
  std::string_view label;  // the literal written last on the line, if no data item followed it

  void start(io::Connection& conn, const Layout& l, int rec) {
    c = &conn;
    L = &l.impl();
    recno = rec;
    if (rec == 0 && conn.direct()) conn.fail("sequential-access I/O to unit open for direct access");
    if (rec != 0 && !conn.direct()) conn.fail("direct-access I/O to unit open for sequential access");
  }

  // The next w characters of the line, after blanks over skipped columns.
  char* field(std::size_t w) {
    if (col > line.size()) line.append(col - line.size(), ' ');
    std::size_t at = line.size();
    line.resize(at + w);
    col = at + w;
    return line.data() + at;
  }

  void end_line() {
    if (recno != 0) c->put_record(recno++, line);
    else c->put_line(line);
    line.clear();
    col = 0;
    label = {};
  }

  // A real that is not finite has just filled the w columns before col:
  // noted when it is the file's first.
  void note_nonfinite(int w) {
    if (c->is_stdout()) return;
    NonFiniteNotes& s = notes();
    for (int i = 0; i < s.n; ++i)
      if (s.note[i].file == c->name()) return;
    if (s.n == kNotedFiles) return;
    NonFinite& n = s.note[s.n++];
    n.unit = c->unit();
    n.file = c->name();
    n.direct = recno != 0;
    n.line = recno != 0 ? recno : c->lines_put() + 1;
    n.first = static_cast<int>(col) - w + 1;
    n.last = static_cast<int>(col);
    n.text.assign(line, col - static_cast<std::size_t>(w), static_cast<std::size_t>(w));
    const std::size_t a = label.find_first_not_of(' ');
    n.label = a == std::string_view::npos ? std::string()
                                          : std::string(label.substr(a, label.find_last_not_of(' ') - a + 1));
  }

  // Carries out a literal, skip or slash.
  void control(const Item& it) {
    switch (it.kind) {
      case Item::Lit: {
        std::string_view s = L->literal(it);
        std::memcpy(field(s.size()), s.data(), s.size());
        label = s;
        break;
      }
      case Item::X: col += static_cast<std::size_t>(it.w); break;
      case Item::Slash: end_line(); break;
      default: break;
    }
  }

  void put(const Out& v) {
    const auto& items = L->items;
    while (true) {
      if (pos == items.size()) {
        if (!L->revert_has_data) c->fail("infinite format loop");
        end_line();
        pos = L->revert;
      }
      const Item& it = items[pos++];
      if (!it.data()) {
        control(it);
        continue;
      }
      switch (it.kind) {
        case Item::I:
          if (v.kind() != Out::Kind::Int) mismatch(*c);
          forms::put_int(field(it.w), v.integer(), it.w);
          label = {};
          return;
        case Item::F:
          if (v.kind() != Out::Kind::Real) mismatch(*c);
          forms::put_fixed(field(it.w), v.real(), it.w, it.d);
          if (!std::isfinite(v.real())) note_nonfinite(it.w);
          label = {};
          return;
        case Item::E:
        case Item::D:
          if (v.kind() != Out::Kind::Real) mismatch(*c);
          forms::put_exp(field(it.w), v.real(), it.w, it.d, it.kind == Item::E ? 'E' : 'D');
          if (!std::isfinite(v.real())) note_nonfinite(it.w);
          label = {};
          return;
        default:  // A
          if (v.kind() != Out::Kind::Text) mismatch(*c);
          forms::put_text(field(it.w), v.text(), it.w);
          label = {};
          return;
      }
    }
  }

  // Literals, skips and slashes up to the next data item still count; then
  // the current line is written.
  void finish() {
    const auto& items = L->items;
    while (pos < items.size() && !items[pos].data()) control(items[pos++]);
    end_line();
    if (c->is_stdout()) c->flush();
  }
};

Writer::Writer(int unit, const Layout& layout) : st_(std::make_unique<State>()) {
  st_->start(io::connection(unit), layout, 0);
}
Writer::~Writer() = default;
Writer& Writer::put(const Out& v) {
  st_->put(v);
  return *this;
}
void Writer::finish() { st_->finish(); }

void write_direct(int unit, int recno, const Layout& l, std::span<const Out> values) {
  io::Connection& c = io::connection(unit);
  if (recno < 1 && c.direct()) c.fail("attempt to access non-existent record");
  Writer::State w;
  w.start(c, l, recno);
  for (const Out& v : values) w.put(v);
  w.finish();
}

// ---------------------------------------------------------------------------
// Input by layout.

struct Reader::State : Recycled<Reader::State> {
  io::Connection* c = nullptr;
  const Layout::Impl* L = nullptr;
  std::size_t pos = 0;
  std::string_view line;  // the current line or record
  std::size_t col = 0;
  int recno = 0;  // direct access: the record to read next; 0 for sequential

  void start(io::Connection& conn, const Layout& l, int rec) {
    c = &conn;
    L = &l.impl();
    recno = rec;
    if (rec == 0 && conn.direct()) conn.fail("sequential-access I/O to unit open for direct access");
    if (rec != 0 && !conn.direct()) conn.fail("direct-access I/O to unit open for sequential access");
    next_line();
  }

  void next_line() {
    if (recno != 0) line = c->get_record(recno++);
    else if (!c->next_line(line)) c->fail("end-of-file during read");
    col = 0;
  }

  // The next w columns; columns beyond the end of the line are blanks.
  std::string_view field(std::size_t w) {
    std::string_view f = col < line.size() ? line.substr(col, w) : std::string_view();
    col += w;
    return f;
  }

  void control(const Item& it) {
    switch (it.kind) {
      case Item::Lit: col += it.lit_len; break;  // a heading's columns are passed over
      case Item::X: col += static_cast<std::size_t>(it.w); break;
      case Item::Slash: next_line(); break;
      default: break;
    }
  }

  void get(const In& v) {
    const auto& items = L->items;
    while (true) {
      if (pos == items.size()) {
        if (!L->revert_has_data) c->fail("infinite format loop");
        next_line();
        pos = L->revert;
      }
      const Item& it = items[pos++];
      if (!it.data()) {
        control(it);
        continue;
      }
      const std::size_t first = col + 1;  // the field's first column, counted from 1
      std::string_view f = field(static_cast<std::size_t>(it.w));
      const auto bad = [&] { c->fail_at("input conversion error", first, first + it.w - 1, f); };
      switch (it.kind) {
        case Item::I: {
          if (!is_int(v)) mismatch(*c);
          std::int64_t x = 0;
          if (!forms::read_int(f, x) || !store_int(v, x)) bad();
          return;
        }
        case Item::F:
        case Item::E:
        case Item::D:
          if (v.kind() != In::Kind::Real) mismatch(*c);
          if (!forms::read_real(f, it.d, *static_cast<double*>(v.ptr()))) bad();
          return;
        default:  // A: the field's characters, blank-padded to the width
          if (v.kind() == In::Kind::String) {
            auto& s = *static_cast<std::string*>(v.ptr());
            s.assign(f);
            s.resize(static_cast<std::size_t>(it.w), ' ');
          } else if (v.kind() == In::Kind::Chars) {
            // A variable shorter than the field takes the field's last characters.
            char* p = static_cast<char*>(v.ptr());
            std::size_t n = v.chars(), w = static_cast<std::size_t>(it.w);
            std::size_t skip = w > n ? w - n : 0;
            std::string_view g = f.size() > skip ? f.substr(skip) : std::string_view();
            std::size_t k = g.size() < n ? g.size() : n;
            if (k > 0) std::memcpy(p, g.data(), k);
            std::memset(p + k, ' ', n - k);
          } else {
            mismatch(*c);
          }
          return;
      }
    }
  }

  void finish() {
    const auto& items = L->items;
    while (pos < items.size() && !items[pos].data()) control(items[pos++]);
  }
};

Reader::Reader(int unit, const Layout& layout) : st_(std::make_unique<State>()) {
  st_->start(io::connection(unit), layout, 0);
}
Reader::~Reader() = default;
Reader& Reader::get(const In& v) {
  st_->get(v);
  return *this;
}
void Reader::finish() { st_->finish(); }

void read_direct(int unit, int recno, const Layout& l, std::span<const In> vars) {
  io::Connection& c = io::connection(unit);
  if (recno < 1 && c.direct()) c.fail("attempt to access non-existent record");
  Reader::State r;
  r.start(c, l, recno);
  for (const In& v : vars) r.get(v);
  r.finish();
}

// ---------------------------------------------------------------------------
// Free-form reads.

namespace {

bool separator(char ch) { return ch == ' ' || ch == ',' || ch == '/' || ch == '\t' || ch == '\r'; }
bool blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }

// Converts one value into its variable; false when it is not a number of the variable's kind.
bool convert(const In& v, std::string_view s) {
  if (is_int(v)) {
    std::int64_t x = 0;
    return !s.empty() && forms::read_int(s, x) && store_int(v, x);
  }
  if (v.kind() == In::Kind::Real) return !s.empty() && forms::read_real(s, 0, *static_cast<double*>(v.ptr()));
  throw std::invalid_argument("free-form reads take only numbers");
}

}  // namespace

Outcome read_free(int unit, Ask ask, std::span<const In> vars) {
  io::Connection& c = io::connection(unit);
  std::string_view line;
  if (!c.next_line(line)) {
    if (ask.end) return Outcome::End;
    c.fail("end-of-file during read");
  }
  std::size_t col = 0, k = 0;
  bool after_value = false;  // a ',' now separates; otherwise it closes an empty value
  std::int64_t repeat = 0;   // copies of `copy` still to hand out
  std::string_view copy;     // the repeated value; empty for r* (empty values)
  std::string_view tok;      // the value read last, as it stands in the line
  std::size_t t0 = 0;        // its first column, counted from 0
  const auto bad = [&] { c.fail_at("input conversion error", t0 + 1, t0 + tok.size(), tok); };
  while (k < vars.size()) {
    if (repeat > 0) {
      if (!copy.empty() && !convert(vars[k], copy)) {
        if (ask.bad) return Outcome::Bad;
        bad();
      }
      --repeat;
      ++k;
      continue;
    }
    while (col < line.size() && blank(line[col])) ++col;
    if (col == line.size()) {  // a line end separates like a blank
      if (!c.next_line(line)) {
        if (ask.end) return Outcome::End;
        c.fail("end-of-file during read");
      }
      col = 0;
      continue;
    }
    char ch = line[col];
    if (ch == ',') {
      ++col;
      if (!after_value) ++k;  // an empty value leaves its variable as it is
      after_value = false;
      continue;
    }
    if (ch == '/') break;  // the remaining variables keep their values
    t0 = col;
    while (col < line.size() && !separator(line[col])) ++col;
    tok = line.substr(t0, col - t0);
    after_value = true;
    std::size_t star = tok.find('*');
    if (star != std::string_view::npos) {
      std::int64_t r = 0;
      bool ok = star > 0;
      for (std::size_t i = 0; i < star && ok; ++i) {
        ok = tok[i] >= '0' && tok[i] <= '9';
        r = r * 10 + (tok[i] - '0');
        if (r > 1000000000) ok = false;
      }
      if (!ok || r == 0) {
        if (ask.bad) return Outcome::Bad;
        c.fail("list-directed I/O syntax error");
      }
      repeat = r;
      copy = tok.substr(star + 1);
      continue;
    }
    if (!convert(vars[k], tok)) {
      if (ask.bad) return Outcome::Bad;
      bad();
    }
    ++k;
  }
  return Outcome::Ok;
}

// ---------------------------------------------------------------------------
// Free-form console lines.

void write_free(int unit, std::span<const Out> values) {
  io::Connection& c = io::connection(unit);
  constexpr std::size_t kLine = 80;
  std::string line;
  line.reserve(kLine);
  for (const Out& v : values) {
    std::size_t w;
    if (v.kind() == Out::Kind::Int) w = forms::kFreeIntWidth;
    else if (v.kind() == Out::Kind::Real) w = forms::kFreeRealWidth;
    else throw std::invalid_argument("free-form lines take only numbers");
    if (!line.empty() && line.size() + w > kLine) {
      c.put_line(line);
      line.clear();
    }
    std::size_t at = line.size();
    line.resize(at + w);
    if (v.kind() == Out::Kind::Int) forms::put_free_int(line.data() + at, v.integer());
    else forms::put_free_real(line.data() + at, v.real());
  }
  c.put_line(line);
  if (c.is_stdout()) c.flush();
}

// ---------------------------------------------------------------------------
// Number forms for callers that build a field themselves.

namespace {
void check_field(int w, int d) {
  if (w < 1 || w > 255 || d < 0 || d > 255) throw std::invalid_argument("field width or digits out of range");
}
}  // namespace

std::string format_i(long v, int w) {
  check_field(w, 0);
  std::string s(static_cast<std::size_t>(w), ' ');
  forms::put_int(s.data(), v, w);
  return s;
}

std::string format_f(double v, int w, int d) {
  check_field(w, d);
  std::string s(static_cast<std::size_t>(w), ' ');
  forms::put_fixed(s.data(), v, w, d);
  return s;
}

std::string format_e(double v, int w, int d, char letter) {
  check_field(w, d);
  if (d < 1) throw std::invalid_argument("an exponent form needs at least one digit");
  std::string s(static_cast<std::size_t>(w), ' ');
  forms::put_exp(s.data(), v, w, d, letter);
  return s;
}

bool fits_i(long v, int w) { return format_i(v, w).front() != '*'; }

bool fits_e(double v, int w, int d) {
  double back = 0.0;
  return forms::read_real(format_e(v, w, d), d, back);
}

double read_back_e(double v, int w, int d) {
  double back = 0.0;
  return forms::read_real(format_e(v, w, d), d, back) ? back : std::nan("");
}

std::span<const NonFinite> nonfinite_written() {
  const NonFiniteNotes& s = notes();
  return {s.note, static_cast<std::size_t>(s.n)};
}

void forget_nonfinite() {
  NonFiniteNotes& s = notes();
  for (int i = 0; i < s.n; ++i) s.note[i] = NonFinite{};
  s.n = 0;
}

}  // namespace rec
