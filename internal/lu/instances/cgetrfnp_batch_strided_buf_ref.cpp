// Strided batched LU without pivoting on buffers, std::complex<float>: reference kernel.
#include "../getrf_batch_kernels.hpp"
QORV_INSTANTIATE_C(QORV_GETRFNP_BATCH_STRIDED_BUF_REF)
