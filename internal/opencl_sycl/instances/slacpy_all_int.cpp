// Exported launcher slacpy_all, the matrix copy, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, lacpy_all)
