// Exported launcher set_integer, the store of one 64-bit integer, on USM.
#include "../entries.hpp"
QORV_LAUNCH_INTEGER_ENTRY(set_integer, "QORV_LAPACK_SET_INTEGER_VARIANT", QORV_LAPACK_INTERNAL_USM, true)
