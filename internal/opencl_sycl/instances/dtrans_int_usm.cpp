// Exported launcher dtrans, the conjugate transposition, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, trans)
