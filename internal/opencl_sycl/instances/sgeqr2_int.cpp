// Exported launcher sgeqr2, the Householder panel, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, geqr2)
