// Grouped batched LU without pivoting on USM, float: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_S(QORV_GETRFNP_BATCH_GROUP_USM_INT)
