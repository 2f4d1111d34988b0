// Exported entry qorv_lapack_internal_strans, the conjugate transposition on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, trans)
