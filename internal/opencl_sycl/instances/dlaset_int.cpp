// Exported launcher dlaset, the matrix fill, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, laset)
