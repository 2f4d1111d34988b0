// Strided batched LU with partial pivoting on USM, std::complex<double>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_Z(QORV_GETRF_BATCH_STRIDED_USM_INT)
