// Internal GPU BLAS wrapper: triangular solve on USM, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRSM_USM_INT)
