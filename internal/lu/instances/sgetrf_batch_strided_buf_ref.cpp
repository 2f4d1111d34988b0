// Strided batched LU with partial pivoting on buffers, float: reference kernel.
#include "../../lu_batch_ref.hpp"
QORV_INSTANTIATE_S(QORV_GETRF_BATCH_STRIDED_BUF_REF)
