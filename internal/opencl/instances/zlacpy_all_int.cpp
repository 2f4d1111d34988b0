// Exported entry qorv_lapack_internal_zlacpy_all, the matrix copy on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, lacpy_all)
