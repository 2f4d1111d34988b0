// Strided batched LU with partial pivoting on buffers, float: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_S(QORV_GETRF_BATCH_STRIDED_BUF_INT)
