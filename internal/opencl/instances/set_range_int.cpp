// Exported entry qorv_lapack_internal_set_range, the arithmetic progression of 64-bit integers on OpenCL buffers.
#include "../entries.hpp"
QORV_CL_INTEGER_ENTRY(set_range, "QORV_LAPACK_SET_RANGE_VARIANT")
