// The ILP64 double entry qorv_lapack_dgetrfnp_batch_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_BATCH_GROUP_ENTRY(d, double, double, long, ilp64)
