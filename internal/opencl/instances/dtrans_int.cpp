// Exported entry qorv_lapack_internal_dtrans, the conjugate transposition on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, trans)
