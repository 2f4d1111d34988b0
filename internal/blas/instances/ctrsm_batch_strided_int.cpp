// Exported entry ctrsm_batch_strided, the strided batch of triangular solves, on buffers, std::complex<float>.
#include "../entries.hpp"
QORV_INSTANTIATE_C(QORV_BLAS_TRSM_BATCH_STRIDED_INT)
