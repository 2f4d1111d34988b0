// Exported launcher lp64_to_ilp64, the widening of 32-bit to 64-bit integers, on buffers.
#include "../entries.hpp"
QORV_LAUNCH_INTEGER_ENTRY(lp64_to_ilp64, "QORV_LAPACK_LP64_TO_ILP64_VARIANT", QORV_LAPACK_INTERNAL_BUF, false)
