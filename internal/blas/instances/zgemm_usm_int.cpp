// Internal GPU BLAS wrapper: matrix product on USM, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_GEMM_USM_INT)
