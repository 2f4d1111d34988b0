// Internal GPU BLAS wrapper: triangular matrix product on USM, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_TRMM_USM_INT)
