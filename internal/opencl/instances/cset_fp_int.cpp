// Exported entry qorv_lapack_internal_cset_fp, the single-element store on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, set_fp)
