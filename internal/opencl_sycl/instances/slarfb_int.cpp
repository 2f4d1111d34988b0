// Exported launcher slarfb, the block reflector application, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, larfb)
