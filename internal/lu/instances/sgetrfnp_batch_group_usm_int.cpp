// Grouped batched LU without pivoting on USM, float: dispatcher.
#include "../../lu_batch_int.hpp"
QORV_INSTANTIATE_S(QORV_GETRFNP_BATCH_GROUP_USM_INT)
