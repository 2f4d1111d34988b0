// The ILP64 complex double entry qorv_lapack_zgesvd_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GESVD_CMPLX_ENTRY(z, std::complex<double>, double, long, ilp64)
