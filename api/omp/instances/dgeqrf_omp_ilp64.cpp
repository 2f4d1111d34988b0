// The ILP64 double entry qorv_lapack_dgeqrf_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_GEQRF_ENTRY(d, double, double, long, ilp64)
