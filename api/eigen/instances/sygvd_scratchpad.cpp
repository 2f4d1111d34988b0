// The public sygvd, scratchpad query, for float and double.
#include "../generalized.hpp"

QORV_GENERALIZED_DC_SCRATCHPAD_DEFINE(sygvd)
QORV_INSTANTIATE_REAL(QORV_SYGVD_SCRATCHPAD)
