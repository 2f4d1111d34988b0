// Exported launcher sset_fp, the scalar store, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, set_fp)
