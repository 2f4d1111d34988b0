// The LP64 float entry qorv_lapack_sgetrs_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRS_BATCH_STRIDED_ENTRY(s, float, float, int, lp64)
