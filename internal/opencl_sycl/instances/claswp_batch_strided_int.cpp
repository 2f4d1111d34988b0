// Exported launcher claswp_batch_strided, the batched row interchanges, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, laswp_batch_strided)
