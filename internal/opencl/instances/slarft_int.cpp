// Exported entry qorv_lapack_internal_slarft, the triangular factor of a block reflector on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, larft)
