// Exported launcher sset_identity_batch_strided, the batched identity fill, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, set_identity_batch_strided)
