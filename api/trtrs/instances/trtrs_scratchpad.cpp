// The public trtrs, scratchpad query, for the four types.
#include "../trtrs.hpp"
QORV_INSTANTIATE(QORV_TRTRS_SCRATCHPAD)
