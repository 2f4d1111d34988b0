// Internal GPU BLAS wrapper: matrix product on USM, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_GEMM_USM_INT)
