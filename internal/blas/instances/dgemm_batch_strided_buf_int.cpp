// Internal GPU BLAS wrapper: strided batch of matrix products on buffers, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_GEMM_BATCH_STRIDED_BUF_INT)
