// Exported entry qorv_lapack_internal_dlacpy_batch_strided, the batched matrix copy on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, lacpy_batch_strided)
