// Exported launcher set_range, the arithmetic progression of 64-bit integers, on USM.
#include "../entries.hpp"
QORV_LAUNCH_INTEGER_ENTRY(set_range, "QORV_LAPACK_SET_RANGE_VARIANT", QORV_LAPACK_INTERNAL_USM, true)
