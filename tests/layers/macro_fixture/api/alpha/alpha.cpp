// A macro that writes a function's body, defined in a header of internal/ and expanded here (refused where it
// is written).
#include "../../internal/beta.hpp"
BETA_DEFINE(alpha_entry)
