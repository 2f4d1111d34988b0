// Exported launcher clarfb, the block reflector application, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, larfb)
