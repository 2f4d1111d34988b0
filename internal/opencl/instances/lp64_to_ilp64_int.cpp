// Exported entry qorv_lapack_internal_lp64_to_ilp64, the widening of 32-bit integers to 64 bits on OpenCL buffers.
#include "../entries.hpp"
QORV_CL_INTEGER_ENTRY(lp64_to_ilp64, "QORV_LAPACK_LP64_TO_ILP64_VARIANT")
