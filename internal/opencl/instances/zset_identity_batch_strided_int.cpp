// Exported entry qorv_lapack_internal_zset_identity_batch_strided, the batched identity fill on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, set_identity_batch_strided)
