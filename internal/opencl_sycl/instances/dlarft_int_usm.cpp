// Exported launcher dlarft, the triangular factor of a block reflector, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, larft)
