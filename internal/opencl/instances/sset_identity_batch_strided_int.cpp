// Exported entry qorv_lapack_internal_sset_identity_batch_strided, the batched identity fill on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, set_identity_batch_strided)
