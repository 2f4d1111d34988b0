// Strided batched inverse out of place, on USM and on buffers: the four element types.
#include "../getri_batch.hpp"
QORV_INTERNAL_INSTANCE(ALL, QORV_GETRI_OOP_BATCH_STRIDED_INT)
