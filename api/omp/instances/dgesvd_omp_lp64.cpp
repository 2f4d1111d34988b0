// The LP64 double entry qorv_lapack_dgesvd_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GESVD_REAL_ENTRY(d, double, double, int, lp64)
