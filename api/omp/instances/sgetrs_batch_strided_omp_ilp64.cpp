// The ILP64 float entry qorv_lapack_sgetrs_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRS_BATCH_STRIDED_ENTRY(s, float, float, long, ilp64)
