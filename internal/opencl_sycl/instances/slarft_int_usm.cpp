// Exported launcher slarft, the triangular factor of a block reflector, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, larft)
