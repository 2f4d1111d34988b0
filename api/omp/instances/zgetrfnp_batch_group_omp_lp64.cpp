// The LP64 complex double entry qorv_lapack_zgetrfnp_batch_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_BATCH_GROUP_ENTRY(z, std::complex<double>, double, int, lp64)
