// Exported entry qorv_lapack_internal_zset_fp, the single-element store on OpenCL buffers, double-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(z, std::complex<double>, set_fp)
