// The ILP64 double entry qorv_lapack_dgels_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_GELS_ENTRY(d, double, double, long, ilp64)
