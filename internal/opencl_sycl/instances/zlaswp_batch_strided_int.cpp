// Exported launcher zlaswp_batch_strided, the batched row interchanges, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, laswp_batch_strided)
