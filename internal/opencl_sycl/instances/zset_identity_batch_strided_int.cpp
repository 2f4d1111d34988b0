// Exported launcher zset_identity_batch_strided, the batched identity fill, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, set_identity_batch_strided)
