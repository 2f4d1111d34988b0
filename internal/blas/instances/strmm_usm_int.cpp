// Internal GPU BLAS wrapper: triangular matrix product on USM, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_TRMM_USM_INT)
