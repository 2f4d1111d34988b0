// Exported launcher dlaxpy, the scaled matrix addition, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, laxpy)
