// The LP64 float entry qorv_lapack_spotri_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRI_ENTRY(s, float, float, int, lp64)
