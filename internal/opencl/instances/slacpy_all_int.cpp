// Exported entry qorv_lapack_internal_slacpy_all, the matrix copy on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, lacpy_all)
