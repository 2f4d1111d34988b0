// Exported entry ctrmm, the triangular matrix product, on buffers, std::complex<float>.
#include "../entries.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRMM_INT)
