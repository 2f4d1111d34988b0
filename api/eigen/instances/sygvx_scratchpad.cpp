// The public sygvx, scratchpad query, for float and double.
#include "../generalized.hpp"

QORV_GENERALIZED_X_SCRATCHPAD_DEFINE(sygvx)
QORV_INSTANTIATE_REAL(QORV_SYGVX_SCRATCHPAD)
