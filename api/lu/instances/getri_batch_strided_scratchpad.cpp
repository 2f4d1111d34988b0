// The scratchpad query of the strided getri_batch, for the four types.
#include "../getri_batch_strided.hpp"
QORV_INSTANTIATE(QORV_GETRI_BATCH_STRIDED_SCRATCHPAD)
