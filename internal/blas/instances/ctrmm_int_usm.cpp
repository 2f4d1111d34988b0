// Exported entry ctrmm, the triangular matrix product, on USM, std::complex<float>.
#include "../entries.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRMM_INT_USM)
