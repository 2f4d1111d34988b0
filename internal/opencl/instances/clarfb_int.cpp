// Exported entry qorv_lapack_internal_clarfb, the block reflector application on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, larfb)
