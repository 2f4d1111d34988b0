// Exported entry qorv_lapack_internal_sset_fp, the single-element store on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, set_fp)
