// Exported launcher ctrans, the conjugate transposition, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, trans)
