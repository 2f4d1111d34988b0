// Internal GPU BLAS wrapper: matrix product on buffers, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_GEMM_BUF_INT)
