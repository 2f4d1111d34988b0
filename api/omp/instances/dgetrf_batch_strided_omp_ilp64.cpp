// The ILP64 double entry qorv_lapack_dgetrf_batch_strided_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRF_BATCH_STRIDED_ENTRY(d, double, double, long, ilp64)
