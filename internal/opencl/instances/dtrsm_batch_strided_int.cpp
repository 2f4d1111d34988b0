// Exported entry qorv_lapack_internal_dtrsm_batch_strided, the batched triangular solve on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, trsm_batch_strided)
