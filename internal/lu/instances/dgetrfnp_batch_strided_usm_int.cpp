// Strided batched LU without pivoting on USM, double: dispatcher.
#include "../../lu_batch_int.hpp"
QORV_INSTANTIATE_D(QORV_GETRFNP_BATCH_STRIDED_USM_INT)
