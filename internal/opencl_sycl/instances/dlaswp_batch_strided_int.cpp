// Exported launcher dlaswp_batch_strided, the batched row interchanges, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, laswp_batch_strided)
