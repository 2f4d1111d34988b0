// Exported entry qorv_blas_cgemm, the matrix product, on USM, std::complex<float>.
#include "../entries.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_GEMM_INT_USM)
