// Grouped batched LU without pivoting on USM, double: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_D(QORV_GETRFNP_BATCH_GROUP_USM_INT)
