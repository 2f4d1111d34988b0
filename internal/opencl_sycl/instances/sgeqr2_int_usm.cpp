// Exported launcher sgeqr2, the Householder panel, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, geqr2)
