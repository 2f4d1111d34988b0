// Internal GPU BLAS wrapper: symmetric rank-2k update on buffers, float.
#include "../wrappers.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_SYR2K_BUF_INT)
