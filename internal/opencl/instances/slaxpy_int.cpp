// Exported entry qorv_lapack_internal_slaxpy, the scaled matrix addition on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, laxpy)
