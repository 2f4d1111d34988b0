// Strided batched LU with partial pivoting on USM, std::complex<float>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_C(QORV_GETRF_BATCH_STRIDED_USM_INT)
