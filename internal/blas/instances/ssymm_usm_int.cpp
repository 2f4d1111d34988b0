// Internal GPU BLAS wrapper: symmetric matrix product on USM, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_SYMM_USM_INT)
