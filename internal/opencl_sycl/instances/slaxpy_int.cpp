// Exported launcher slaxpy, the scaled matrix addition, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, laxpy)
