// Exported entry qorv_lapack_internal_dlarft, the triangular factor of a block reflector on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, larft)
