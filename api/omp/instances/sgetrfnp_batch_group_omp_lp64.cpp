// The LP64 float entry qorv_lapack_sgetrfnp_batch_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_BATCH_GROUP_ENTRY(s, float, float, int, lp64)
