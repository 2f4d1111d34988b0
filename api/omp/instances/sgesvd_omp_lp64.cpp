// The LP64 float entry qorv_lapack_sgesvd_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GESVD_REAL_ENTRY(s, float, float, int, lp64)
