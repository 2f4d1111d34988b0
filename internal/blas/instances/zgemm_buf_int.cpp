// Internal GPU BLAS wrapper: matrix product on buffers, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_GEMM_BUF_INT)
