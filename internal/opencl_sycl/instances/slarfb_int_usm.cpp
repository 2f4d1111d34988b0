// Exported launcher slarfb, the block reflector application, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, larfb)
