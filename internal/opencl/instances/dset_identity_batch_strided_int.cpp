// Exported entry qorv_lapack_internal_dset_identity_batch_strided, the batched identity fill on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, set_identity_batch_strided)
