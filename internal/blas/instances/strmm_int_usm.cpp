// Exported entry strmm, the triangular matrix product, on USM, float.
#include "../entries.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_TRMM_INT_USM)
