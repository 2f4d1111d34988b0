// Exported entry qorv_lapack_internal_dgemm, the matrix product on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, gemm)
