// Internal GPU BLAS wrapper: triangular solve on USM, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_TRSM_USM_INT)
