// Exported launcher slaxpy_trans, the scaled conjugate-transpose addition, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, laxpy_trans)
