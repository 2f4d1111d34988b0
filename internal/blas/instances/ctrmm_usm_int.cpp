// Internal GPU BLAS wrapper: triangular matrix product on USM, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRMM_USM_INT)
