// Exported launcher dlacpy_all, the matrix copy, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, lacpy_all)
