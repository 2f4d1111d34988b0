// Strided batched LU with partial pivoting on buffers, double: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_D(QORV_GETRF_BATCH_STRIDED_BUF_INT)
