// Exported launcher slacpy_batch_strided, the batched matrix copy, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, lacpy_batch_strided)
