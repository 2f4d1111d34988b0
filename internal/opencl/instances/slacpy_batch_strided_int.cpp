// Exported entry qorv_lapack_internal_slacpy_batch_strided, the batched matrix copy on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, lacpy_batch_strided)
