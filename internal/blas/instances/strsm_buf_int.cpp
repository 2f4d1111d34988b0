// Internal GPU BLAS wrapper: triangular solve on buffers, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_TRSM_BUF_INT)
