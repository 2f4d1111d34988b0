// The LP64 double entry qorv_lapack_dgetrs_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRS_BATCH_STRIDED_ENTRY(d, double, double, int, lp64)
