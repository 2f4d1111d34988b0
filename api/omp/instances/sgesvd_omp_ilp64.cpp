// The ILP64 float entry qorv_lapack_sgesvd_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GESVD_REAL_ENTRY(s, float, float, long, ilp64)
