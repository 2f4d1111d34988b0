// Internal GPU BLAS wrapper: matrix product on buffers, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_GEMM_BUF_INT)
