// Exported launcher zlaxpy, the scaled matrix addition, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, laxpy)
