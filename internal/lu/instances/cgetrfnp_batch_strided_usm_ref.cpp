// Strided batched LU without pivoting on USM, std::complex<float>: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_C(QORV_GETRFNP_BATCH_STRIDED_USM_REF)
