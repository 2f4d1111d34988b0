// Internal GPU BLAS wrapper: triangular matrix product on buffers, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_TRMM_BUF_INT)
