// Internal GPU BLAS wrapper: matrix product on buffers, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_GEMM_BUF_INT)
