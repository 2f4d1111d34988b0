// Exported entry qorv_lapack_internal_zlaswp_batch_strided, the batched row interchanges on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, laswp_batch_strided)
