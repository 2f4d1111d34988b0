// Accepted: a macro of an include that the header redefines for its own use and restores.
#pragma once
#include <climits>
#pragma push_macro("CHAR_BIT")
#undef CHAR_BIT
#define CHAR_BIT 8
struct alpha_bits {
  unsigned char bits[CHAR_BIT];
};
#pragma pop_macro("CHAR_BIT")
