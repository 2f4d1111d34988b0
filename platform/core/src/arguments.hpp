// Argument checks in LAPACK's manner, shared by the routines built or checked here.
#ifndef QORV_CORE_ARGUMENTS_HPP
#define QORV_CORE_ARGUMENTS_HPP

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

// Whether `pointer` is missing while the routine would read `elements` of it; null is legal when empty.
template <typename P>
bool missing(const P* pointer, QORV_INT elements) {
  return pointer == nullptr && elements > 0;
}

}  // namespace qorv_core

#endif
