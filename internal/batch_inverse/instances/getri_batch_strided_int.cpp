// Strided batched inverse in place, on USM and on buffers: the four element types.
#include "../getri_batch.hpp"
QORV_INTERNAL_INSTANCE(ALL, QORV_GETRI_BATCH_STRIDED_INT)
