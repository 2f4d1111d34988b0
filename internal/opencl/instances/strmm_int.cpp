// Exported entry qorv_lapack_internal_strmm, the triangular matrix product on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, trmm)
