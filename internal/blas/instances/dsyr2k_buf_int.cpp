// Internal GPU BLAS wrapper: symmetric rank-2k update on buffers, double.
#include "../wrappers.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_SYR2K_BUF_INT)
