// Strided batched LU without pivoting on USM, double: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_D(QORV_GETRFNP_BATCH_STRIDED_USM_INT)
