// The ILP64 float entry qorv_lapack_sgels_batch_strided_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_GELS_BATCH_STRIDED_ENTRY(s, float, float, long, ilp64)
