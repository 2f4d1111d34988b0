// The LP64 float entry qorv_lapack_spotrf_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRF_ENTRY(s, float, float, int, lp64)
