// Internal GPU BLAS wrapper: Hermitian matrix product on buffers, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_HEMM_BUF_INT)
