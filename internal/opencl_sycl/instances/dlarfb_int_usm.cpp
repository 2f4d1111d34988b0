// Exported launcher dlarfb, the block reflector application, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, larfb)
