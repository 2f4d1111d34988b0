// The ILP64 double entry qorv_lapack_dgesvda_batch_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GESVDA_BATCH_STRIDED_ENTRY(d, double, double, long, ilp64)
