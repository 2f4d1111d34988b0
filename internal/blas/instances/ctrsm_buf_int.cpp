// Internal GPU BLAS wrapper: triangular solve on buffers, std::complex<float>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRSM_BUF_INT)
