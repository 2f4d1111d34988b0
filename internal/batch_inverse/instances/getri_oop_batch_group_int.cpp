// Grouped batched inverse out of place: the four element types.
#include "../getri_batch.hpp"
QORV_INTERNAL_INSTANCE(ALL, QORV_GETRI_OOP_BATCH_GROUP_INT)
