// Internal GPU BLAS wrapper: matrix product on USM, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_GEMM_USM_INT)
