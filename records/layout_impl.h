// Parsed form of a record layout: the item list with repeat counts and
// groups expanded, so that a transfer walks it item by item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/records.h"

namespace rec {

struct Item {
  enum Kind : std::uint8_t { I, F, E, D, A, X, Lit, Slash };
  Kind kind;
  int w = 0;  // field width; for X the number of columns
  int d = 0;  // decimals (F) or significant digits (E, D)
  std::uint32_t lit = 0, lit_len = 0;  // a literal's text in Impl::lits
  bool data() const { return kind <= A; }
};

struct Layout::Impl {
  std::string text;
  std::string lits;         // the text of all literals, one after the other
  std::vector<Item> items;  // expanded item list
  std::size_t revert = 0;   // where a layout used up before its values starts again
  bool revert_has_data = false;  // whether items[revert..] holds a data item

  std::string_view literal(const Item& it) const { return {lits.data() + it.lit, it.lit_len}; }
};

}  // namespace rec
