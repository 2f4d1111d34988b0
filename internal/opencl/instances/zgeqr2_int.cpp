// Exported entry qorv_lapack_internal_zgeqr2, the Householder panel on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, geqr2)
