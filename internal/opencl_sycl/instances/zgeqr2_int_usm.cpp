// Exported launcher zgeqr2, the Householder panel, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, geqr2)
