// The LP64 double entry qorv_lapack_dgesvda_batch_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GESVDA_BATCH_STRIDED_ENTRY(d, double, double, int, lp64)
