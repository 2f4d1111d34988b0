// Strided batched LU with partial pivoting on USM, double: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_D(QORV_GETRF_BATCH_STRIDED_USM_REF)
