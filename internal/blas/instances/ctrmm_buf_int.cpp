// Internal GPU BLAS wrapper: triangular matrix product on buffers, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRMM_BUF_INT)
