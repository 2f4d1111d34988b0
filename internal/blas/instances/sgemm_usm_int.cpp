// Internal GPU BLAS wrapper: matrix product on USM, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_GEMM_USM_INT)
