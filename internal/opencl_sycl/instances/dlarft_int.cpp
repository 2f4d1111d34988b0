// Exported launcher dlarft, the triangular factor of a block reflector, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, larft)
