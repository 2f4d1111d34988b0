// Grouped batched LU without pivoting on USM, std::complex<double>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_Z(QORV_GETRFNP_BATCH_GROUP_USM_INT)
