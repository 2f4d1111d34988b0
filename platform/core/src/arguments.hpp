// Argument checks in LAPACK's manner, shared by the routines built or checked here.
#ifndef QORV_CORE_ARGUMENTS_HPP
#define QORV_CORE_ARGUMENTS_HPP

#include <cstdint>
#include <cstring>

#include "qorv_core_types.h"

namespace qorv_core {

// The option letter in upper case ('\0' for a missing option), as LAPACK compares options.
inline char option(const char* letter) {
  if (letter == nullptr) return '\0';
  const char c = *letter;
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the option is one of `letters` (upper case), without regard to case.
inline bool one_of(const char* letter, const char* letters) {
  const char c = option(letter);
  return c != '\0' && std::strchr(letters, c) != nullptr;
}

// Minus the position of the first (value, minimum, position) triple whose value is below its minimum,
// or 0.
inline QORV_INT first_below() { return 0; }
template <typename... Rest>
QORV_INT first_below(QORV_INT value, QORV_INT minimum, QORV_INT position, Rest... rest) {
  return value < minimum ? -position : first_below(rest...);
}

// The product of two sizes, or the largest index when it wraps: a minimum that no real argument meets.
inline QORV_INT saturated(QORV_INT a, QORV_INT b) {
  QORV_INT product = 0;
  return __builtin_mul_overflow(a, b, &product) ? INT64_MAX : product;
}

// Minus `position` (of the stride) when the last of `batch` items `stride` apart, spanning `extent` elements,
// ends beyond the 64-bit index range, or 0.
inline QORV_INT beyond_range(QORV_INT batch, QORV_INT stride, QORV_INT extent, QORV_INT position) {
  QORV_INT end = 0;
  const bool wraps = batch > 1 && (__builtin_mul_overflow(batch - 1, stride, &end) ||
                                   __builtin_add_overflow(end, extent, &end));
  return wraps ? -position : 0;
}
inline QORV_INT first_beyond_range() { return 0; }
template <typename... Rest>
QORV_INT first_beyond_range(QORV_INT batch, QORV_INT stride, QORV_INT extent, QORV_INT position, Rest... rest) {
  const QORV_INT error = beyond_range(batch, stride, extent, position);
  return error != 0 ? error : first_beyond_range(rest...);
}

// Whether `pointer` is missing while the routine would read `elements` of it; null is legal when empty.
template <typename P>
bool missing(const P* pointer, QORV_INT elements) {
  return pointer == nullptr && elements > 0;
}

}  // namespace qorv_core

#endif
