// Internal GPU BLAS wrapper: triangular solve on buffers, std::complex<double>.
#include "../wrappers.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_TRSM_BUF_INT)
