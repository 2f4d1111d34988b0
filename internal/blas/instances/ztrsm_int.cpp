// Exported entry ztrsm, the triangular solve, on buffers, std::complex<double>.
#include "../entries.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_TRSM_INT)
