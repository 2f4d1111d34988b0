// Exported entry qorv_lapack_internal_dgeqr2, the Householder panel on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, geqr2)
