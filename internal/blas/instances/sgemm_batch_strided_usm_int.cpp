// Internal GPU BLAS wrapper: strided batch of matrix products on USM, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_GEMM_BATCH_STRIDED_USM_INT)
