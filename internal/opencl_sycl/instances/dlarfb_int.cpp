// Exported launcher dlarfb, the block reflector application, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, larfb)
