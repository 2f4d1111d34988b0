// Exported launcher dgeqr2, the Householder panel, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, geqr2)
