// Strided batched LU with partial pivoting on USM, float: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_S(QORV_GETRF_BATCH_STRIDED_USM_INT)
