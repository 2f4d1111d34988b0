// Internal GPU BLAS wrapper: triangular matrix product on buffers, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRMM_BUF_INT)
