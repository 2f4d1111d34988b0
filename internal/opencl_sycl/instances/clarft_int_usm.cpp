// Exported launcher clarft, the triangular factor of a block reflector, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, larft)
