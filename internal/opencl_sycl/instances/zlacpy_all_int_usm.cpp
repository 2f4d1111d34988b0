// Exported launcher zlacpy_all, the matrix copy, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, lacpy_all)
