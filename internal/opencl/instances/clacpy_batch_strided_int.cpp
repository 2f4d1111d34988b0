// Exported entry qorv_lapack_internal_clacpy_batch_strided, the batched matrix copy on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, lacpy_batch_strided)
