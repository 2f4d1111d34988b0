// Exported entry qorv_lapack_internal_claxpy, the scaled matrix addition on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, laxpy)
