// Exported entry ztrmm, the triangular matrix product, on USM, std::complex<double>.
#include "../entries.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_TRMM_INT_USM)
