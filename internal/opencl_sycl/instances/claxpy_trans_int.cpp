// Exported launcher claxpy_trans, the scaled conjugate-transpose addition, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, laxpy_trans)
