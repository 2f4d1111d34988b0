// Grouped batched LU with partial pivoting on USM, double: reference kernel.
#include "../../lu_batch_ref.hpp"
QORV_INSTANTIATE_D(QORV_GETRF_BATCH_GROUP_USM_REF)
