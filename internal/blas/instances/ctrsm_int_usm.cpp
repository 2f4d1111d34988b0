// Exported entry ctrsm, the triangular solve, on USM, std::complex<float>.
#include "../entries.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRSM_INT_USM)
