// Internal GPU BLAS wrapper: strided batch of matrix products on buffers, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_GEMM_BATCH_STRIDED_BUF_INT)
