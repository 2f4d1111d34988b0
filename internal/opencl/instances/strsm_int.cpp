// Exported entry qorv_lapack_internal_strsm, the triangular solve on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, trsm)
