// Index helpers: ranges, column-major storage, aggregate initialisers, span.
#include "runstate/index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <span>

namespace {

// Element types of this test only (see CMakeLists.txt).
using Elem = std::int64_t;
// A class-type element: its default member initialiser makes an untouched entry zero, and v can be
// assigned through the reference that indexing returns.
struct Tag {
  int v = 0;
  bool operator==(const Tag&) const = default;
};

TEST(Index, RangesAndExtents) {
  using A = rs::Arr2<Elem, 0, 401, -33, 31>;  // a 2-D map
  static_assert(A::kRank == 2);
  static_assert(A::lo(1) == 0 && A::hi(1) == 401 && A::extent(1) == 402);
  // Both bounds count and zero lies between them, so the extent is 31 - (-33) + 1 = 65.
  static_assert(A::lo(2) == -33 && A::hi(2) == 31 && A::extent(2) == 65);
  static_assert(A::size() == 402 * 65);
  using C = rs::Arr3<Elem, 1, 400, -6, 6, -6, 6>;
  static_assert(C::size() == 400 * 13 * 13);
  static_assert(sizeof(C) == 400 * 13 * 13 * sizeof(Elem));  // no overhead besides the elements
}

TEST(Index, FirstIndexRunsFastest) {
  // Static storage keeps the 402 * 65 * 8 = 209040 bytes off the stack.
  static rs::Arr2<Elem, 0, 401, -33, 31> map;
  const Elem* base = map.data();
  EXPECT_EQ(&map(0, -33), base);
  EXPECT_EQ(&map(1, -33), base + 1);
  EXPECT_EQ(&map(401, -33), base + 401);
  // One step of the second index passes a whole run of the first, which is 402 elements.
  EXPECT_EQ(&map(0, -32), base + 402);
  EXPECT_EQ(&map(401, 31), base + map.size() - 1);

  rs::Arr3<Elem, -6, 6, -6, 6, 1, 2> chan{};
  EXPECT_EQ(&chan(-5, -6, 1) - chan.data(), 1);
  EXPECT_EQ(&chan(-6, -5, 1) - chan.data(), 13);
  // The third index steps over 13 * 13 = 169 elements, so the last element below is at 2 * 169 - 1
  // = 337.
  EXPECT_EQ(&chan(-6, -6, 2) - chan.data(), 169);
  EXPECT_EQ(&chan(6, 6, 2) - chan.data(), 337);

  rs::Arr5<Elem, 1, 3, 1, 30, 1, 2, 1, 4, 1, 2> sites{};
  EXPECT_EQ(&sites(3, 30, 2, 4, 2) - sites.data(), 3 * 30 * 2 * 4 * 2 - 1);
  EXPECT_EQ(&sites(1, 1, 1, 1, 2) - sites.data(), 3 * 30 * 2 * 4);
}

TEST(Index, FlatInitialiserIsStorageOrder) {
  // A(i, j) = 10 i + j, listed with i fastest, as a table is written down.
  constexpr rs::Arr2<Elem, 1, 2, 1, 3> a = {11, 21, 12, 22, 13, 23};
  // For example a(1, 2) is at offset (1 - 1) + (2 - 1) * 2 = 2, the third value listed, 12.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(a(i, j), 10 * i + j);
  static_assert(a(2, 3) == 23);  // usable in constant expressions

  // Entries without initialiser, and arrays without any, are zero.
  const rs::Arr<Elem, -6, 6> partial = {5, 4};
  // The list fills from the lower bound, so its first value belongs to index -6.
  EXPECT_EQ(partial(-6), 5);
  EXPECT_EQ(partial(-5), 4);
  for (int i = -4; i <= 6; ++i) EXPECT_EQ(partial(i), 0);
  const rs::Arr3<Tag, 0, 2, 0, 2, 0, 2> none;
  for (const Tag& t : none) EXPECT_EQ(t.v, 0);
}

TEST(Index, SpanCoversTheWholeStorageInOrder) {
  rs::Arr2<Elem, -2, 2, 0, 3> a;
  // The values 100 to 119 are all different, so each comparison below identifies exactly one
  // offset.
  std::iota(a.begin(), a.end(), Elem{100});
  std::span s(a);
  static_assert(std::is_same_v<decltype(s)::element_type, Elem>);
  ASSERT_EQ(s.size(), 20u);
  EXPECT_EQ(s.data(), a.data());
  EXPECT_EQ(s[0], a(-2, 0));
  EXPECT_EQ(s[4], a(2, 0));
  EXPECT_EQ(s[5], a(-2, 1));
  // Offset (2 + 2) + 3 * 5 = 19 is the last of the 20 elements.
  EXPECT_EQ(s[19], a(2, 3));

  const auto& c = a;
  std::span cs(c);
  static_assert(std::is_same_v<decltype(cs)::element_type, const Elem>);
  EXPECT_EQ(cs.size(), 20u);

  // The span made earlier views the array's own storage, so it shows the new values.
  a.fill(7);
  for (Elem x : s) EXPECT_EQ(x, 7);
}

TEST(Index, EqualityComparesEveryElement) {
  rs::Arr2<Elem, 1, 3, 1, 3> a{}, b{};
  EXPECT_EQ(a, b);
  // This is the last element in storage, so a comparison that ended early would miss it.
  b(3, 3) = 1;
  EXPECT_NE(a, b);
}

TEST(IndexDeathTest, IndexOutsideTheRangeIsCaught) {
  rs::Arr<Tag, 1, 3> a;
  // The death runs in a child process, so the test goes on afterwards; the text is matched against
  // the child's error output.
  EXPECT_DEATH(a(0), "index outside");
  EXPECT_DEATH(a(4), "index outside");
  rs::Arr2<Tag, -6, 6, 1, 2> b;
  EXPECT_DEATH(b(-7, 1), "index outside");
  EXPECT_DEATH(b(0, 3), "index outside");
  b(-6, 1).v = 1;  // the bounds themselves are inside
  b(6, 2).v = 2;
  EXPECT_EQ(b(-6, 1).v + b(6, 2).v, 3);
}

}  // namespace
