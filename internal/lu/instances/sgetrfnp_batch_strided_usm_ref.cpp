// Strided batched LU without pivoting on USM, float: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_S(QORV_GETRFNP_BATCH_STRIDED_USM_REF)
