// Grouped batched LU without pivoting on USM, std::complex<float>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_C(QORV_GETRFNP_BATCH_GROUP_USM_INT)
