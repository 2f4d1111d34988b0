// The ILP64 float entry qorv_lapack_spotrs_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRS_ENTRY(s, float, float, long, ilp64)
