// Exported launcher dset_identity_batch_strided, the batched identity fill, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, set_identity_batch_strided)
