// Fixed-size arrays that keep the index ranges of the physics tables
// (1..3 species, 1..400 depth intervals, -6..6 entrance cells, 0:401 by
// -33:31 for the 2-D maps, ...), so that code indexes them as the tables are
// defined and no "-1" offsets are scattered through the procedures.
//
//   rs::Arr<double, 1, 3> e0;                    // e0(k), k = 1..3
//   rs::Arr2<double, 0, 401, -33, 31> vac2d;     // vac2d(i, j)
//   rs::Arr3<double, 1, 400, -6, 6, -6, 6> m;    // m(i, ui, uj)
//
// Storage is column-major: the first index runs fastest. That is the order
// in which a whole array is written or read as one list, and the order of an
// initialiser list, so std::span(a) (through data()/size()/begin()/end())
// covers the whole storage in that order. The types are aggregates with a
// single public array member: a built-in table is given as a flat
// initialiser in storage order, and an array without initialiser is zero.
// Index checks are asserts: active in debug builds, free in Release.
#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <utility>

namespace rs {

namespace detail {
// Number of elements of the ranges Lo1..Hi1, Lo2..Hi2, ...
template <int... B>
constexpr std::size_t element_count() {
  const int b[] = {B...};
  std::size_t n = 1;
  for (std::size_t d = 0; d < sizeof...(B); d += 2) n *= static_cast<std::size_t>(b[d + 1] - b[d] + 1);
  return n;
}
template <int... B>
constexpr bool ranges_ok() {
  const int b[] = {B...};
  for (std::size_t d = 0; d < sizeof...(B); d += 2)
    if (b[d + 1] < b[d]) return false;
  return true;
}
}  // namespace detail

// ArrN<T, Lo1, Hi1, Lo2, Hi2, ...>: one Lo, Hi pair per dimension, both
// bounds included.
template <class T, int... B>
struct ArrN {
  static_assert(sizeof...(B) >= 2 && sizeof...(B) % 2 == 0, "bounds come in Lo, Hi pairs");

  static constexpr int kRank = static_cast<int>(sizeof...(B)) / 2;
  static constexpr int kBounds[sizeof...(B)] = {B...};

  // Bounds and extent of dimension dim, counted from 1 (as lbound/ubound).
  static constexpr int lo(int dim) { return kBounds[2 * (dim - 1)]; }
  static constexpr int hi(int dim) { return kBounds[2 * (dim - 1) + 1]; }
  static constexpr std::size_t extent(int dim) {
    return static_cast<std::size_t>(hi(dim) - lo(dim) + 1);
  }
  static_assert(detail::ranges_ok<B...>(), "every range needs Hi >= Lo");
  static constexpr std::size_t kCount = detail::element_count<B...>();

  // The storage, in column-major order; zero unless initialised.
  T v[kCount]{};

  // Stride of dimension dim (counted from 1) in the storage.
  static constexpr std::ptrdiff_t stride(int dim) {
    std::ptrdiff_t s = 1;
    for (int d = 1; d < dim; ++d) s *= static_cast<std::ptrdiff_t>(extent(d));
    return s;
  }

  // Position of element (i1, i2, ...) in the storage: one multiply-add per
  // index with compile-time strides.
  template <std::integral... I>
    requires(sizeof...(I) == kRank)
  static constexpr std::size_t offset(I... i) {
    return offset_of(std::make_index_sequence<kRank>{}, static_cast<int>(i)...);
  }

  template <std::integral... I>
    requires(sizeof...(I) == kRank)
  constexpr T& operator()(I... i) {
    return v[offset(i...)];
  }
  template <std::integral... I>
    requires(sizeof...(I) == kRank)
  constexpr const T& operator()(I... i) const {
    return v[offset(i...)];
  }

  static constexpr void check_index([[maybe_unused]] int dim, [[maybe_unused]] int i) {
    assert(i >= lo(dim) && i <= hi(dim) && "index outside the table's range");
  }
  template <std::size_t... D, class... I>
  static constexpr std::size_t offset_of(std::index_sequence<D...>, I... i) {
    (check_index(int(D) + 1, i), ...);
    std::ptrdiff_t off = 0;
    ((off += (static_cast<std::ptrdiff_t>(i) - lo(int(D) + 1)) * stride(int(D) + 1)), ...);
    return static_cast<std::size_t>(off);
  }

  constexpr T* data() { return v; }
  constexpr const T* data() const { return v; }
  static constexpr std::size_t size() { return kCount; }
  constexpr T* begin() { return v; }
  constexpr T* end() { return v + kCount; }
  constexpr const T* begin() const { return v; }
  constexpr const T* end() const { return v + kCount; }

  constexpr void fill(const T& x) {
    for (auto& e : v) e = x;
  }

  bool operator==(const ArrN&) const = default;
};

template <class T, int Lo, int Hi>
using Arr = ArrN<T, Lo, Hi>;
template <class T, int Lo1, int Hi1, int Lo2, int Hi2>
using Arr2 = ArrN<T, Lo1, Hi1, Lo2, Hi2>;
template <class T, int Lo1, int Hi1, int Lo2, int Hi2, int Lo3, int Hi3>
using Arr3 = ArrN<T, Lo1, Hi1, Lo2, Hi2, Lo3, Hi3>;
template <class T, int Lo1, int Hi1, int Lo2, int Hi2, int Lo3, int Hi3, int Lo4, int Hi4>
using Arr4 = ArrN<T, Lo1, Hi1, Lo2, Hi2, Lo3, Hi3, Lo4, Hi4>;
template <class T, int Lo1, int Hi1, int Lo2, int Hi2, int Lo3, int Hi3, int Lo4, int Hi4, int Lo5,
          int Hi5>
using Arr5 = ArrN<T, Lo1, Hi1, Lo2, Hi2, Lo3, Hi3, Lo4, Hi4, Lo5, Hi5>;

}  // namespace rs
