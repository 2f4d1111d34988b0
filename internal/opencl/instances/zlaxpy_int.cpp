// Exported entry qorv_lapack_internal_zlaxpy, the scaled matrix addition on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, laxpy)
