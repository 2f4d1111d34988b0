// The ILP64 complex float entry qorv_lapack_cgesvd_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GESVD_CMPLX_ENTRY(c, std::complex<float>, float, long, ilp64)
