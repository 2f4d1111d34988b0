// Exported launcher ctrans, the conjugate transposition, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, trans)
