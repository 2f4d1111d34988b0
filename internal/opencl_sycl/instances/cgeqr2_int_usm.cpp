// Exported launcher cgeqr2, the Householder panel, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, geqr2)
