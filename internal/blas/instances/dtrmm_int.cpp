// Exported entry dtrmm, the triangular matrix product, on buffers, double.
#include "../entries.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRMM_INT)
