// Strided batched LU without pivoting on USM, std::complex<double>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_Z(QORV_GETRFNP_BATCH_STRIDED_USM_INT)
