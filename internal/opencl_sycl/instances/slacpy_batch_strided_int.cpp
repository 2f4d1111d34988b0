// Exported launcher slacpy_batch_strided, the batched matrix copy, on buffers, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(s, float, lacpy_batch_strided)
