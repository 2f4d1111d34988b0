// Exported entry dtrsm_batch_strided, the strided batch of triangular solves, on buffers, double.
#include "../entries.hpp"
QORV_INSTANTIATE_D(QORV_BLAS_TRSM_BATCH_STRIDED_INT)
