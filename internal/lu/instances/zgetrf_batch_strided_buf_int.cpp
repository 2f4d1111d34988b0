// Strided batched LU with partial pivoting on buffers, std::complex<double>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_Z(QORV_GETRF_BATCH_STRIDED_BUF_INT)
