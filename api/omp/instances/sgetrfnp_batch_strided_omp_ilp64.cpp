// The ILP64 float entry qorv_lapack_sgetrfnp_batch_strided_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_BATCH_STRIDED_ENTRY(s, float, float, long, ilp64)
