// Exported entry qorv_lapack_internal_clacpy_all, the matrix copy on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, lacpy_all)
