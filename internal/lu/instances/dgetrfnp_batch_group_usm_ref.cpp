// Grouped batched LU without pivoting on USM, double: reference kernel.
#include "../../lu_batch_ref.hpp"
QORV_INSTANTIATE_D(QORV_GETRFNP_BATCH_GROUP_USM_REF)
