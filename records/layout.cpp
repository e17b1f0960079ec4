// Record layouts: parsing the item notation once, and the run-wide cache.
#include <cctype>
#include <stdexcept>
#include <unordered_map>

#include "records/layout_impl.h"

namespace rec {
namespace {

// Turns the text of a record layout into the flat item list that transfers walk, in one recursive
// pass. The parser checks the outer parentheses, reads separators level by level, and appends each
// item to the list, recursing for a group. Repeat counts are expanded by copying, so a transfer
// never meets a count or a nested group. Malformed text throws std::invalid_argument. Parsed
// layouts stay in a static map, so a returned reference remains good for later statements.
constexpr int kMaxWidth = 255;   // widest field or skip the layouts may ask for
constexpr int kMaxRepeat = 999;  // bound on repeat counts (the programs use up to 31)

class Parser {
 public:
  Parser(std::string_view text, Layout::Impl& out) : s_(text), out_(out) {}

  void parse() {
    skip_blanks();
    if (!eat('(')) bad("a layout starts with '('");
    list(true);
    if (!eat(')')) bad("missing ')'");
    skip_blanks();
    if (p_ != s_.size()) bad("text after the closing ')'");
    // Where output or input resumes, on a new line, when values outlast the items: the start of
    // the last top-level group, or 0 without one. "(I5,2(E10.3,1X))" expands to five items and
    // resumes at index 1.
    out_.revert = last_group_;
    for (std::size_t i = out_.revert; i < out_.items.size(); ++i)
      if (out_.items[i].data()) out_.revert_has_data = true;
  }

 private:
  [[noreturn]] void bad(const char* why) const {
    throw std::invalid_argument("malformed record layout " + std::string(s_) + ": " + why);
  }
  void skip_blanks() {
    while (p_ < s_.size() && s_[p_] == ' ') ++p_;
  }
  // Skips blanks even when the answer is false, so blanks may stand between tokens. Literal text
  // is read without it and keeps its blanks.
  bool peek(char c) {
    skip_blanks();
    return p_ < s_.size() && s_[p_] == c;
  }
  bool eat(char c) {
    if (!peek(c)) return false;
    ++p_;
    return true;
  }
  // An unsigned number, or -1 when none stands here.
  int number() {
    skip_blanks();
    if (p_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[p_]))) return -1;
    long v = 0;
    while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) {
      v = v * 10 + (s_[p_++] - '0');
      // Testing after every digit keeps v at 1000009 or less, so neither the product nor the cast
      // to int can overflow.
      if (v > 100000) bad("number too large");
    }
    return static_cast<int>(v);
  }

  // The items up to the closing ')' of the current level.
  void list(bool outer) {
    bool need_item = false;  // a ',' was the last thing: another item must follow
    bool separated = true;   // at the start, after ',' or after '/' an item may stand
    while (true) {
      if (peek(')')) {
        if (need_item) bad("',' before ')'");
        return;
      }
      if (p_ >= s_.size()) bad("missing ')'");
      // Tested before the separator check, so a slash needs no comma on either side: "(I5/I5)" is
      // accepted, "(I5 I5)" is not.
      if (eat('/')) {
        out_.items.push_back({Item::Slash});
        need_item = eat(',');
        separated = true;
        continue;
      }
      if (!separated) bad("items must be separated by ','");
      item(outer);
      need_item = separated = eat(',');
    }
  }

  void item(bool outer) {
    int r = number();
    if (r == 0) bad("repeat count 0");
    if (r > kMaxRepeat) bad("repeat count too large");
    skip_blanks();
    if (p_ >= s_.size()) bad("missing item");
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_])));
    if (c == '(') {
      ++p_;
      std::size_t first = out_.items.size();
      // Nested groups arrive with outer false and leave the restart point alone.
      if (outer) last_group_ = first;
      list(false);
      if (!eat(')')) bad("missing ')' of a group");
      std::size_t last = out_.items.size();
      // The first copy is already in the list, so k starts at 1; last is fixed beforehand, so the
      // growing list does not extend the loop.
      for (int k = 1; k < (r < 0 ? 1 : r); ++k)
        for (std::size_t i = first; i < last; ++i) out_.items.push_back(out_.items[i]);
      return;
    }
    if (c == '\'') {
      ++p_;
      std::string lit;
      while (true) {
        if (p_ >= s_.size()) bad("unterminated literal");
        if (s_[p_] == '\'') {
          // A doubled apostrophe stands for one: 'don''t' gives don't.
          if (p_ + 1 < s_.size() && s_[p_ + 1] == '\'') {
            lit += '\'';
            p_ += 2;
            continue;
          }
          ++p_;
          break;
        }
        lit += s_[p_++];
      }
      Item it{Item::Lit};
      // An offset stays valid when lits reallocates, and repeated literals share one stored text.
      it.lit = static_cast<std::uint32_t>(out_.lits.size());
      it.lit_len = static_cast<std::uint32_t>(lit.size());
      out_.lits += lit;
      for (int k = 0; k < (r < 0 ? 1 : r); ++k) out_.items.push_back(it);
      return;
    }
    ++p_;
    if (c == 'X') {
      Item it{Item::X};
      // The count is the width here: 10X becomes one item of 10 columns, not ten items.
      it.w = r < 0 ? 1 : r;
      if (it.w > kMaxWidth) bad("skip too wide");
      out_.items.push_back(it);
      return;
    }
    Item it{};
    switch (c) {
      case 'I': it.kind = Item::I; break;
      case 'F': it.kind = Item::F; break;
      case 'E': it.kind = Item::E; break;
      case 'D': it.kind = Item::D; break;
      case 'A': it.kind = Item::A; break;
      default: bad("unknown item");
    }
    it.w = number();
    if (it.w <= 0) bad("a data item needs a width");
    if (it.w > kMaxWidth) bad("field too wide");
    if (it.kind == Item::F || it.kind == Item::E || it.kind == Item::D) {
      if (!eat('.')) bad("a real item needs '.d'");
      it.d = number();
      if (it.d < 0) bad("missing digits after '.'");
      if (it.d > kMaxWidth) bad("too many digits");
      if (it.kind != Item::F && it.d == 0) bad("an exponent form needs at least one digit");
    }
    for (int k = 0; k < (r < 0 ? 1 : r); ++k) out_.items.push_back(it);
  }

  std::string_view s_;
  std::size_t p_ = 0;
  Layout::Impl& out_;
  std::size_t last_group_ = 0;
};

}  // namespace

Layout::Layout(std::string_view text) : impl_(std::make_unique<Impl>()) {
  impl_->text = std::string(text);
  Parser(impl_->text, *impl_).parse();
}
Layout::~Layout() = default;
Layout::Layout(Layout&&) noexcept = default;
Layout& Layout::operator=(Layout&&) noexcept = default;

std::string_view Layout::text() const { return impl_->text; }

const Layout& layout(std::string_view text) {
  // Keys view the text held by the layout itself, which lives as long as the entry.
  static std::unordered_map<std::string_view, std::unique_ptr<Layout>> cache;
  auto it = cache.find(text);
  if (it != cache.end()) return *it->second;
  auto l = std::make_unique<Layout>(text);
  // Taken before the move below, which leaves l null. A malformed text has already thrown by now,
  // so it is never cached.
  std::string_view key = l->text();
  return *cache.emplace(key, std::move(l)).first->second;
}

}  // namespace rec
