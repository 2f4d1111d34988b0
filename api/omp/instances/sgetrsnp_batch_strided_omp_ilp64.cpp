// The ILP64 float entry qorv_lapack_sgetrsnp_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRSNP_BATCH_STRIDED_ENTRY(s, float, float, long, ilp64)
