// Internal GPU BLAS wrapper: Hermitian matrix product on USM, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_HEMM_USM_INT)
