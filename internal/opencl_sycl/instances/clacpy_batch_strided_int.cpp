// Exported launcher clacpy_batch_strided, the batched matrix copy, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, lacpy_batch_strided)
