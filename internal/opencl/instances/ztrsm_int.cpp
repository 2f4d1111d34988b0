// Exported entry qorv_lapack_internal_ztrsm, the triangular solve on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, trsm)
