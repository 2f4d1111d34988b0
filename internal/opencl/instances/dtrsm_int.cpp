// Exported entry qorv_lapack_internal_dtrsm, the triangular solve on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, trsm)
