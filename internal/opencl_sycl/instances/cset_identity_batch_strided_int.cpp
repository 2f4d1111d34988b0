// Exported launcher cset_identity_batch_strided, the batched identity fill, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, set_identity_batch_strided)
