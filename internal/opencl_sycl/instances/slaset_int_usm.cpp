// Exported launcher slaset, the matrix fill, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, laset)
