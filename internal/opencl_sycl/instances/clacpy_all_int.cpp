// Exported launcher clacpy_all, the matrix copy, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, lacpy_all)
