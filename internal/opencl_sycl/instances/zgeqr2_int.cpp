// Exported launcher zgeqr2, the Householder panel, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, geqr2)
