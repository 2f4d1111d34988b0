// Exported entry qorv_lapack_internal_ilp64_to_lp64, the narrowing of 64-bit integers to 32 bits on OpenCL buffers.
#include "../entries.hpp"
QORV_CL_INTEGER_ENTRY(ilp64_to_lp64, "QORV_LAPACK_ILP64_TO_LP64_VARIANT")
