// Internal GPU BLAS wrapper: symmetric matrix product on buffers, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_SYMM_BUF_INT)
