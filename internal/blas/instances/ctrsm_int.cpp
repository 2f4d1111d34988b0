// Exported entry ctrsm, the triangular solve, on buffers, std::complex<float>.
#include "../entries.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRSM_INT)
