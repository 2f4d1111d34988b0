// Exported launcher dset_identity_batch_strided, the batched identity fill, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, set_identity_batch_strided)
