// Exported entry qorv_lapack_internal_slaxpy_trans, the scaled addition of a conjugate transpose on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, laxpy_trans)
