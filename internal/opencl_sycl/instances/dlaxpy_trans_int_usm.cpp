// Exported launcher dlaxpy_trans, the scaled conjugate-transpose addition, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, laxpy_trans)
