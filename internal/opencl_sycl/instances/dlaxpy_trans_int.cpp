// Exported launcher dlaxpy_trans, the scaled conjugate-transpose addition, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, laxpy_trans)
