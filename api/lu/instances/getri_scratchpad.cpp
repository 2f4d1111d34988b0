// The public getri, scratchpad query, for the four types.
#include "../getri.hpp"
QORV_INSTANTIATE(QORV_GETRI_SCRATCHPAD)
