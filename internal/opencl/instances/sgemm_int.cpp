// Exported entry qorv_lapack_internal_sgemm, the matrix product on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, gemm)
