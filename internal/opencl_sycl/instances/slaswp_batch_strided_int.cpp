// Exported launcher slaswp_batch_strided, the batched row interchanges, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, laswp_batch_strided)
