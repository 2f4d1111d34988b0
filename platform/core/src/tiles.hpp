// What the register-tiled small factorizations share: one 64-byte vector of elements, its loads and stores at
// any alignment, and the wide-vector clones of their entry points.
#ifndef QORV_CORE_TILES_HPP
#define QORV_CORE_TILES_HPP

#include <cstring>

#include "qorv_core_types.h"

namespace qorv_core::tiled {

// One vector of a tile: 64 bytes, which the wide-vector clone holds in one register and the others in two or four.
template <typename A>
struct lanes_of {
  typedef A vector __attribute__((vector_size(64)));
  static constexpr QORV_INT count = 64 / sizeof(A);
};

// The vector comes back through a reference: returned by value, a 64-byte vector would be passed differently
// in the clones with and without the widest registers.
template <typename V, typename A>
[[gnu::always_inline]] inline void load(V& v, const A* p) {
  std::memcpy(&v, p, sizeof v);
}
template <typename V, typename A>
[[gnu::always_inline]] inline void store(A* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// Rows of a work block of `rows` rows: whole vectors.
template <typename A>
constexpr QORV_INT padded_rows(QORV_INT rows) {
  return (rows + lanes_of<A>::count - 1) / lanes_of<A>::count * lanes_of<A>::count;
}

}  // namespace qorv_core::tiled

// The wide-vector clones of a tiled factorization's entry (x86-64 with GCC; one plain copy elsewhere). Its body
// must be inlined into it (the tiled loops are always_inline) to be compiled for each clone.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define QORV_CORE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define QORV_CORE_VECTOR_CLONES
#endif

#endif
