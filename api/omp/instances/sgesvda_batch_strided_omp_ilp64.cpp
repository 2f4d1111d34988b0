// The ILP64 float entry qorv_lapack_sgesvda_batch_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GESVDA_BATCH_STRIDED_ENTRY(s, float, float, long, ilp64)
