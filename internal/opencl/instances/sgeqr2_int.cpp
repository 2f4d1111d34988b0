// Exported entry qorv_lapack_internal_sgeqr2, the Householder panel on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, geqr2)
