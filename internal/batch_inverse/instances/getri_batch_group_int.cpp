// Grouped batched inverse in place: the four element types.
#include "../getri_batch.hpp"
QORV_INTERNAL_INSTANCE(ALL, QORV_GETRI_BATCH_GROUP_INT)
