// Exported entry strsm_batch_strided, the strided batch of triangular solves, on buffers, float.
#include "../entries.hpp"
QORV_INSTANTIATE_S(QORV_BLAS_TRSM_BATCH_STRIDED_INT)
