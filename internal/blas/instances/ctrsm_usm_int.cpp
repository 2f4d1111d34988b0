// Internal GPU BLAS wrapper: triangular solve on USM, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRSM_USM_INT)
