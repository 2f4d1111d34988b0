// Strided batched LU with partial pivoting on USM, double: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_D(QORV_GETRF_BATCH_STRIDED_USM_INT)
