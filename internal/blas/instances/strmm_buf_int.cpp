// Internal GPU BLAS wrapper: triangular matrix product on buffers, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_TRMM_BUF_INT)
