// Exported launcher zlarfb, the block reflector application, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, larfb)
