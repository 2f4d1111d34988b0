// Exported entry qorv_lapack_internal_set_integer, the store of one 64-bit integer on OpenCL buffers.
#include "../entries.hpp"
QORV_CL_INTEGER_ENTRY(set_integer, "QORV_LAPACK_SET_INTEGER_VARIANT")
