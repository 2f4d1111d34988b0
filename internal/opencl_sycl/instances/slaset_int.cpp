// Exported launcher slaset, the matrix fill, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, laset)
