// Exported launcher slaxpy, the scaled matrix addition, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, laxpy)
