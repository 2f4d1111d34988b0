// Exported launcher dlaxpy, the scaled matrix addition, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, laxpy)
