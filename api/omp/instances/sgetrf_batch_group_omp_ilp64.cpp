// The ILP64 float entry qorv_lapack_sgetrf_batch_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRF_BATCH_GROUP_ENTRY(s, float, float, long, ilp64)
