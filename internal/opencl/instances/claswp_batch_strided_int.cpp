// Exported entry qorv_lapack_internal_claswp_batch_strided, the batched row interchanges on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, laswp_batch_strided)
