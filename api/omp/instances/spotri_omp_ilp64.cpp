// The ILP64 float entry qorv_lapack_spotri_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRI_ENTRY(s, float, float, long, ilp64)
