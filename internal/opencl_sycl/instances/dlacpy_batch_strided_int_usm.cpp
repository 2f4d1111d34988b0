// Exported launcher dlacpy_batch_strided, the batched matrix copy, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, lacpy_batch_strided)
