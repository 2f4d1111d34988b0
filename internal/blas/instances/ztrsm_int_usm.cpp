// Exported entry ztrsm, the triangular solve, on USM, std::complex<double>.
#include "../entries.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_TRSM_INT_USM)
