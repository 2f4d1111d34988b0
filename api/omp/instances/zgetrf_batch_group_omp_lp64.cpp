// The LP64 complex double entry qorv_lapack_zgetrf_batch_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRF_BATCH_GROUP_ENTRY(z, std::complex<double>, double, int, lp64)
