// Exported launcher dset_fp, the scalar store, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, set_fp)
