// The LP64 float entry qorv_lapack_sgels_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_GELS_ENTRY(s, float, float, int, lp64)
