// Strided batched LU with partial pivoting on buffers, float: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_S(QORV_GETRF_BATCH_STRIDED_BUF_REF)
