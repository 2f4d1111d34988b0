// Internal GPU BLAS wrapper: triangular solve on USM, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_TRSM_USM_INT)
