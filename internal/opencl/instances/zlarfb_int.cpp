// Exported entry qorv_lapack_internal_zlarfb, the block reflector application on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, larfb)
