// Exported launcher clarft, the triangular factor of a block reflector, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, larft)
