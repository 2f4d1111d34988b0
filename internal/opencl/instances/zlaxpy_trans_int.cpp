// Exported entry qorv_lapack_internal_zlaxpy_trans, the scaled addition of a conjugate transpose on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, laxpy_trans)
