// Exported launcher dlaset, the matrix fill, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, laset)
