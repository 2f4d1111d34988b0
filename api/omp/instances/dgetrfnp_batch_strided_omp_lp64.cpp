// The LP64 double entry qorv_lapack_dgetrfnp_batch_strided_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_BATCH_STRIDED_ENTRY(d, double, double, int, lp64)
