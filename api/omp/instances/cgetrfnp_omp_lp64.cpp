// The LP64 complex float entry qorv_lapack_cgetrfnp_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_ENTRY(c, std::complex<float>, float, int, lp64)
