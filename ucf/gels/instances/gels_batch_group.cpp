// The public grouped gels_batch and its scratchpad query for the four element types.
#include "../batch_group.hpp"

QORV_INSTANTIATE(QORV_GELS_BATCH_GROUP)
