// Grouped batched LU with partial pivoting on USM, std::complex<double>: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_Z(QORV_GETRF_BATCH_GROUP_USM_REF)
