// Strided batched LU with partial pivoting on buffers, std::complex<double>: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_Z(QORV_GETRF_BATCH_STRIDED_BUF_REF)
