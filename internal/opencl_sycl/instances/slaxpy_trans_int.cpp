// Exported launcher slaxpy_trans, the scaled conjugate-transpose addition, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, laxpy_trans)
