// Exported launcher zlacpy_all, the matrix copy, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, lacpy_all)
