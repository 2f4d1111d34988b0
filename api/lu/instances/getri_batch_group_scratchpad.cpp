// The scratchpad query of the grouped getri_batch, for the four types.
#include "../getri_batch_group.hpp"
QORV_INSTANTIATE(QORV_GETRI_BATCH_GROUP_SCRATCHPAD)
