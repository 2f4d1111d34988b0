// Exported entry qorv_lapack_internal_strsm_batch_strided, the batched triangular solve on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, trsm_batch_strided)
