// Exported entry qorv_blas_dgemm, the matrix product, on buffers, double.
#include "../entries.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_GEMM_INT)
