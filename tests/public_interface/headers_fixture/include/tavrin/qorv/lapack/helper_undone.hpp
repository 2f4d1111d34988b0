// Accepted: a helper the header defines and undefines again leaves nothing.
#pragma once
#define ALPHA_HELPER_ARRAY(n) float a[n]
struct alpha_helped {
  ALPHA_HELPER_ARRAY(4);
};
#undef ALPHA_HELPER_ARRAY
