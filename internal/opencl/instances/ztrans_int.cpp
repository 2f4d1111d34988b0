// Exported entry qorv_lapack_internal_ztrans, the conjugate transposition on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, trans)
