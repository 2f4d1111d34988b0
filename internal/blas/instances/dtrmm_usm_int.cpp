// Internal GPU BLAS wrapper: triangular matrix product on USM, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRMM_USM_INT)
