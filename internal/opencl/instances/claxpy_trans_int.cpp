// Exported entry qorv_lapack_internal_claxpy_trans, the scaled addition of a conjugate transpose on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, laxpy_trans)
