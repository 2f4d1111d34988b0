// Internal GPU BLAS wrapper: Hermitian rank-2k update on USM, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_HER2K_USM_INT)
