// Exported launcher cset_identity_batch_strided, the batched identity fill, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, set_identity_batch_strided)
