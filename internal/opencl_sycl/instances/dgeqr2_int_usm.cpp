// Exported launcher dgeqr2, the Householder panel, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, geqr2)
