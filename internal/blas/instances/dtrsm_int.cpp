// Exported entry dtrsm, the triangular solve, on buffers, double.
#include "../entries.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRSM_INT)
