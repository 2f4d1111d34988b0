// Exported entry qorv_lapack_internal_slaswp_batch_strided, the batched row interchanges on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, laswp_batch_strided)
