// Internal GPU BLAS wrapper: Hermitian matrix product on USM, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_HEMM_USM_INT)
