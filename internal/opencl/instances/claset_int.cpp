// Exported entry qorv_lapack_internal_claset, the matrix fill on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, laset)
