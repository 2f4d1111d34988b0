// Exported launcher zlaxpy, the scaled matrix addition, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, laxpy)
