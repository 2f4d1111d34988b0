// The LP64 float entry qorv_lapack_sgesvda_batch_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GESVDA_BATCH_STRIDED_ENTRY(s, float, float, int, lp64)
