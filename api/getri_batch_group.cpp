// The public grouped getri_batch, USM, for the four types.
#include "lu/getri_batch_group.hpp"
QORV_INSTANTIATE(QORV_GETRI_BATCH_GROUP)
