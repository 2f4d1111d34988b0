// The scratchpad query of the strided out-of-place getri_batch, for the four types.
#include "../getri_oop_batch_strided.hpp"
QORV_INSTANTIATE(QORV_GETRI_OOP_BATCH_STRIDED_SCRATCHPAD)
