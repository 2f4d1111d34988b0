// Strided batched LU without pivoting on USM, std::complex<float>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_C(QORV_GETRFNP_BATCH_STRIDED_USM_INT)
