// Exported entry qorv_blas_zgemm, the matrix product, on buffers, std::complex<double>.
#include "../entries.hpp"
QORV_INSTANTIATE_Z(QORV_BLAS_GEMM_INT)
