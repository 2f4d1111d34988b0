// Exported launcher zlacpy_batch_strided, the batched matrix copy, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, lacpy_batch_strided)
