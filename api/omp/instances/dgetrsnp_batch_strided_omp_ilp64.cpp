// The ILP64 double entry qorv_lapack_dgetrsnp_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRSNP_BATCH_STRIDED_ENTRY(d, double, double, long, ilp64)
