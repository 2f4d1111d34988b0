// Exported launcher zlarft, the triangular factor of a block reflector, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, larft)
