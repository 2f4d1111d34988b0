// Exported entry qorv_lapack_internal_ztrmm, the triangular matrix product on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, trmm)
