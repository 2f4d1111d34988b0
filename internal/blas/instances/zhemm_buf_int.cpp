// Internal GPU BLAS wrapper: Hermitian matrix product on buffers, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_HEMM_BUF_INT)
