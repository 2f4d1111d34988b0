// Exported launcher dlacpy_batch_strided, the batched matrix copy, on buffers, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(d, double, lacpy_batch_strided)
