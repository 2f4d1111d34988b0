// The public trtrs, scratchpad query, for the four types.
#include "lu/trtrs.hpp"
QORV_INSTANTIATE(QORV_TRTRS_SCRATCHPAD)
