// Exported launcher dtrans, the conjugate transposition, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, trans)
