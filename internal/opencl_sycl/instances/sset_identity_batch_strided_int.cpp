// Exported launcher sset_identity_batch_strided, the batched identity fill, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, set_identity_batch_strided)
