// Exported launcher claxpy, the scaled matrix addition, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, laxpy)
