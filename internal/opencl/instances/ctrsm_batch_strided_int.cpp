// Exported entry qorv_lapack_internal_ctrsm_batch_strided, the batched triangular solve on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, trsm_batch_strided)
