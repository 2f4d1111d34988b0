// Exported launcher ztrans, the conjugate transposition, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, trans)
