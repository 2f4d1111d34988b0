// Exported entry qorv_lapack_internal_clarft, the triangular factor of a block reflector on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, larft)
