// Strided batched LU solve, on USM and on buffers: the four element types.
#include "../getrs_batch.hpp"
QORV_INTERNAL_INSTANCE(ALL, QORV_GETRS_BATCH_STRIDED_INT)
