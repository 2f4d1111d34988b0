// Strided batched LU with partial pivoting on USM, double: dispatcher.
#include "../../lu_batch_int.hpp"
QORV_INSTANTIATE_D(QORV_GETRF_BATCH_STRIDED_USM_INT)
