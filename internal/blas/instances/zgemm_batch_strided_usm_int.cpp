// Internal GPU BLAS wrapper: strided batch of matrix products on USM, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_GEMM_BATCH_STRIDED_USM_INT)
