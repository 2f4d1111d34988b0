// Exported launcher ztrans, the conjugate transposition, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, trans)
