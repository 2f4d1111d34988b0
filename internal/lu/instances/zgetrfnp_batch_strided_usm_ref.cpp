// Strided batched LU without pivoting on USM, std::complex<double>: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_Z(QORV_GETRFNP_BATCH_STRIDED_USM_REF)
