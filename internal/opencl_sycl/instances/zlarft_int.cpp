// Exported launcher zlarft, the triangular factor of a block reflector, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, larft)
