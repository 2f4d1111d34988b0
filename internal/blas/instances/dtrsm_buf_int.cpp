// Internal GPU BLAS wrapper: triangular solve on buffers, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRSM_BUF_INT)
