// Exported entry qorv_lapack_internal_dlaxpy, the scaled matrix addition on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, laxpy)
