// Exported launcher slacpy_all, the matrix copy, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, lacpy_all)
