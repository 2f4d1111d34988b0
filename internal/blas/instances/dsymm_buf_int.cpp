// Internal GPU BLAS wrapper: symmetric matrix product on buffers, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_SYMM_BUF_INT)
