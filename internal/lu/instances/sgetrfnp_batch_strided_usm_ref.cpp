// Strided batched LU without pivoting on USM, float: reference kernel.
#include "../../lu_batch_ref.hpp"
QORV_INSTANTIATE_S(QORV_GETRFNP_BATCH_STRIDED_USM_REF)
