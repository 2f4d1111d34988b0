// Exported entry qorv_lapack_internal_zlacpy_batch_strided, the batched matrix copy on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, lacpy_batch_strided)
