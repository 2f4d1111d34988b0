// The ILP64 double entry qorv_lapack_dgels_batch_strided_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_GELS_BATCH_STRIDED_ENTRY(d, double, double, long, ilp64)
