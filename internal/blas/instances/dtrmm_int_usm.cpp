// Exported entry dtrmm, the triangular matrix product, on USM, double.
#include "../entries.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRMM_INT_USM)
