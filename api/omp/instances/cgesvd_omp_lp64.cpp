// The LP64 complex float entry qorv_lapack_cgesvd_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GESVD_CMPLX_ENTRY(c, std::complex<float>, float, int, lp64)
