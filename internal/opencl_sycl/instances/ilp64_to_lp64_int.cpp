// Exported launcher ilp64_to_lp64, the narrowing of 64-bit to 32-bit integers, on buffers.
#include "../entries.hpp"
QORV_LAUNCH_INTEGER_ENTRY(ilp64_to_lp64, "QORV_LAPACK_ILP64_TO_LP64_VARIANT", QORV_LAPACK_INTERNAL_BUF, false)
