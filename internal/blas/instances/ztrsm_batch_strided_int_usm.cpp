// Exported entry ztrsm_batch_strided, the strided batch of triangular solves, on USM, std::complex<double>.
#include "../entries.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_TRSM_BATCH_STRIDED_INT_USM)
