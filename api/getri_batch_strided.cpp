// The public strided in-place getri_batch, both memory models, for the four types.
#include "lu/getri_batch_strided.hpp"
QORV_INSTANTIATE(QORV_GETRI_BATCH_STRIDED)
