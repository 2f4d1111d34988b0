// Exported entry dtrsm, the triangular solve, on USM, double.
#include "../entries.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRSM_INT_USM)
