// Exported launcher zlarfb, the block reflector application, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, larfb)
