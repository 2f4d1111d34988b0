// Strided batched unpivoted solve, on USM and on buffers: the four element types.
#include "../getrs_batch.hpp"
QORV_INTERNAL_INSTANCE(ALL, QORV_GETRSNP_BATCH_STRIDED_INT)
