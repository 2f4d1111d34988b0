// Exported entry qorv_lapack_internal_ctrans, the conjugate transposition on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, trans)
