// Internal GPU BLAS wrapper: symmetric matrix product on USM, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_SYMM_USM_INT)
