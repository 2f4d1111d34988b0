// Strided batched LU without pivoting on buffers, double: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_D(QORV_GETRFNP_BATCH_STRIDED_BUF_REF)
