// Exported launcher clarfb, the block reflector application, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, larfb)
