// Exported entry qorv_blas_sgemm, the matrix product, on USM, float.
#include "../entries.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_GEMM_INT_USM)
