// The public trtrs, scratchpad query, for the four types.
#include <qorv/trtrs_front.hpp>
QORV_INSTANTIATE(QORV_TRTRS_SCRATCHPAD)
