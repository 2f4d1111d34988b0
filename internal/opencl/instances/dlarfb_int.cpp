// Exported entry qorv_lapack_internal_dlarfb, the block reflector application on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, larfb)
