// The LP64 float entry qorv_lapack_sgetrfnp_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_ENTRY(s, float, float, int, lp64)
