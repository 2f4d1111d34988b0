// Exported launcher claxpy, the scaled matrix addition, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, laxpy)
