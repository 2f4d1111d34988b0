// Exported entry strsm, the triangular solve, on USM, float.
#include "../entries.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_TRSM_INT_USM)
