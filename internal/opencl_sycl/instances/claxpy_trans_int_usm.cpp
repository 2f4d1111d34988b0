// Exported launcher claxpy_trans, the scaled conjugate-transpose addition, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, laxpy_trans)
