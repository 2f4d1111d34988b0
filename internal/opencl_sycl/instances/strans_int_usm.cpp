// Exported launcher strans, the conjugate transposition, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, trans)
