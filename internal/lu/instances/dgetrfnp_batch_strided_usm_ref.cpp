// Strided batched LU without pivoting on USM, double: reference kernel.
#include "../../lu_batch_ref.hpp"
QORV_INSTANTIATE_D(QORV_GETRFNP_BATCH_STRIDED_USM_REF)
