// Exported launcher dlacpy_all, the matrix copy, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, lacpy_all)
