// Exported launcher zlacpy_batch_strided, the batched matrix copy, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, lacpy_batch_strided)
