// The LP64 float entry qorv_lapack_sormqr_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_ORMQR_ENTRY(s, float, float, int, lp64)
