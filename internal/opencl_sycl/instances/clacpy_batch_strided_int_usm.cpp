// Exported launcher clacpy_batch_strided, the batched matrix copy, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, lacpy_batch_strided)
