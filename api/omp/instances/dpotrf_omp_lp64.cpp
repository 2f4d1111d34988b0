// The LP64 double entry qorv_lapack_dpotrf_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRF_ENTRY(d, double, double, int, lp64)
