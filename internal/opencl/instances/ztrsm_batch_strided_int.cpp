// Exported entry qorv_lapack_internal_ztrsm_batch_strided, the batched triangular solve on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, trsm_batch_strided)
