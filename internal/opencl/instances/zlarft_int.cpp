// Exported entry qorv_lapack_internal_zlarft, the triangular factor of a block reflector on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, larft)
