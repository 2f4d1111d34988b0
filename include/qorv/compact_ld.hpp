// The leading dimension of a compact copy of a caller's operand (a host block, a device temporary): a block of
// a larger matrix is held as its own elements, never at the caller's leading dimension.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tavrin::qorv::lapack::internal {

// The least leading dimension of at least max(1, rows) that is congruent to ld modulo the elements of 64 bytes.
// Each column of the copy then keeps the caller's column-to-column alignment modulo 64 bytes, which the host
// library's last bits may follow, at a cost of less than 64 bytes a column beyond the block. For an operand
// already compact (ld below rows + 64 bytes) it is ld itself.
template <typename T>
constexpr std::int64_t compact_ld(std::int64_t rows, std::int64_t ld) {
  constexpr std::int64_t line = sizeof(T) < 64 && 64 % sizeof(T) == 0 ? 64 / static_cast<std::int64_t>(sizeof(T)) : 1;
  const std::int64_t least = std::max<std::int64_t>(1, rows);
  if (ld <= least) return least;
  return least + (ld - least) % line;
}

// The leading dimension a host routine is handed for a copy of a rows-row operand at leading dimension ld:
// compact_ld. A leading dimension below max(1, rows) is the host routine's to refuse, so it is handed on as it
// is (and nothing of the operand is copied).
template <typename T>
constexpr std::int64_t staged_ld(std::int64_t rows, std::int64_t ld) {
  return ld < std::max<std::int64_t>(1, rows) ? ld : compact_ld<T>(rows, ld);
}

}  // namespace tavrin::qorv::lapack::internal
