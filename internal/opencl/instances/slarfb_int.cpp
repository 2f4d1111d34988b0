// Exported entry qorv_lapack_internal_slarfb, the block reflector application on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, larfb)
