// Strided batched LU with partial pivoting on buffers, std::complex<float>: reference kernel.
#include "../../lu_batch_ref.hpp"
QORV_INSTANTIATE_C(QORV_GETRF_BATCH_STRIDED_BUF_REF)
