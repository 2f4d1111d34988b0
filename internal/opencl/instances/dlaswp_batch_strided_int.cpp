// Exported entry qorv_lapack_internal_dlaswp_batch_strided, the batched row interchanges on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, laswp_batch_strided)
