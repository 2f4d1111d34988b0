// Exported entry qorv_lapack_internal_dlaxpy_trans, the scaled addition of a conjugate transpose on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, laxpy_trans)
