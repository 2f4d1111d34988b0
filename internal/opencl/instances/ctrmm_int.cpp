// Exported entry qorv_lapack_internal_ctrmm, the triangular matrix product on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, trmm)
