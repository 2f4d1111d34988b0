// Exported launcher cgeqr2, the Householder panel, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, geqr2)
