// Exported launcher strans, the conjugate transposition, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, trans)
