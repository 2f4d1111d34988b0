// Exported entry qorv_lapack_internal_cgeqr2, the Householder panel on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, geqr2)
