// Exported entry qorv_lapack_internal_zlaset, the matrix fill on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, laset)
