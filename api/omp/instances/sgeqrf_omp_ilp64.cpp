// The ILP64 float entry qorv_lapack_sgeqrf_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_GEQRF_ENTRY(s, float, float, long, ilp64)
