// Internal GPU BLAS wrapper: Hermitian rank-2k update on USM, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_HER2K_USM_INT)
