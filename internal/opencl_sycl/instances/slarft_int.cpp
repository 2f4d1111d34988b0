// Exported launcher slarft, the triangular factor of a block reflector, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, larft)
